/*
 * Runs the work on a second thread while a local event loop keeps the calling thread painting. The
 * loop first runs for at most longWorkDelay with user input held back, then again under a progress
 * dialog if the thread is still busy. Both sides share the WorkProgress: the dialog reads it on a
 * timer and Annulla marks it stopped. The function returns only once the thread has ended.
 */
#include "ui/longwork.h"

#include "model/workprogress.h"
#include "ui/texts.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <memory>

namespace ondaviva {

bool runLongWork(QWidget *parent, const QString &label, const std::function<void()> &work,
                 LongWorkShown shown)
{
    WorkProgress progress;
    std::unique_ptr<QThread> thread(QThread::create([&progress, &work] {
        const WorkProgress::Scope scope(progress);
        work();
    }));
    QEventLoop loop;
    // Connected before the start, so that the end of very short work is not missed.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();

    // Short work ends here, with no dialog: the window repaints, the user's clicks wait.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
    delay.start(longWorkDelay);
    if (!thread->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    delay.stop();

    if (!thread->isFinished()) {
        constexpr int steps = 1000;
        const bool rows = shown == LongWorkShown::Rows;
        QProgressDialog dialog(label, texts::cancel, 0, rows ? steps : 0, parent);
        dialog.setWindowTitle(QStringLiteral("Ondaviva"));
        // Every window waits: the work reads the site as it was when it began.
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setMinimumDuration(0);
        // Reaching the last step must not hide or reset the dialog while the thread still runs.
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        const auto show = [&] {
            if (progress.stopped())
                return;
            if (rows)
                dialog.setValue(int(std::lround(progress.fraction() * steps)));
            else
                dialog.setLabelText(
                    QStringLiteral("%1 (mappe calcolate: %2)").arg(label).arg(progress.mapsDone()));
        };
        QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, [&] {
            progress.stop();
            dialog.setLabelText(QStringLiteral("Interruzione in corso..."));
            // Pressed once is enough; the button stays, since this runs within its click.
            if (auto *button = dialog.findChild<QPushButton *>())
                button->setEnabled(false);
        });
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &dialog, show);
        tick.start(100);
        show();
        dialog.show();
        // setValue() on a modal dialog can process events and use up the thread's quit before the
        // loop runs; exec() would then have nothing left to end it.
        if (!thread->isFinished())
            loop.exec();
        tick.stop();
    }
    // The thread uses progress and work by reference, so it has to end before they go out of
    // scope.
    thread->wait();
    // A stop requested just as the work finishes also gives false.
    return !progress.stopped();
}

} // namespace ondaviva
