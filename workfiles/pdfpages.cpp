#include "workfiles/pdfpages.h"

#include "model/filebytes.h"
#include "model/numbers.h"
#include "model/sitefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/resource.h>
#include <unistd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

// AddressSanitizer reserves terabytes of address space for its shadow memory: a bound on the
// address space would stop the reader before it starts.
#if defined(__SANITIZE_ADDRESS__)
#define ONDAVIVA_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ONDAVIVA_ADDRESS_SANITIZER 1
#endif
#endif

namespace ondaviva {

namespace {

// The reader's answers, the first line of its standard output.
constexpr char answerPages[] = "pagine";           // then the number of pages
constexpr char answerPage[] = "pagina";            // then the page's size in points, and the PNG
constexpr char answerPassword[] = "password";      // protected by a password
constexpr char answerDamaged[] = "danneggiato";    // not a document that can be opened
constexpr char answerNoSize[] = "vuota";           // a page without size
constexpr char answerNotDrawn[] = "non disegnata"; // the render failed
constexpr char answerMemory[] = "memoria";         // the reader ran out of its address space

// The render's size: the page fitted with its proportions, so one pixel stands for the same
// length either way.
double fitZoom(QSizeF points, QSize fit)
{
    return std::min(fit.width() / points.width(), fit.height() / points.height());
}

// Fitted, and no finer than `dpi` when it is above 0.
double renderZoom(QSizeF points, QSize fit, double dpi)
{
    const double zoom = fitZoom(points, fit);
    return dpi > 0 ? std::min(zoom, dpi / 72.0) : zoom;
}

QSize renderSize(QSizeF points, QSize fit, double dpi = 0)
{
    const double zoom = renderZoom(points, fit, dpi);
    return QSize(std::max(1, int(std::lround(points.width() * zoom))),
                 std::max(1, int(std::lround(points.height() * zoom))));
}

// ---- The reader, in the child process.

qint64 readerMemory = 0;  // the bound set, 0 when none could be
long readerPageBytes = 0; // known before a signal handler needs it

// Written with write(): also from a signal handler, and never held in a buffer.
void say(const char *bytes, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, size);
        if (written <= 0)
            return;
        bytes += written;
        size -= std::size_t(written);
    }
}

void sayMemory()
{
    say(answerMemory, std::strlen(answerMemory));
    say("\n", 1);
}

// True when the reader's address space is well on its way to the bound: a crash then comes
// from an allocation that failed. Safe in a signal handler.
bool nearMemoryBound()
{
    if (readerMemory <= 0 || readerPageBytes <= 0)
        return false;
    const int fd = ::open("/proc/self/statm", O_RDONLY);
    if (fd < 0)
        return false;
    char text[32];
    const ssize_t got = ::read(fd, text, sizeof text);
    ::close(fd);
    qint64 pages = 0;
    for (ssize_t i = 0; i < got && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + (text[i] - '0');
    return pages * readerPageBytes >= readerMemory / 2;
}

extern "C" void readerCrashed(int signalNumber)
{
    if (nearMemoryBound())
        sayMemory();
    // SA_RESETHAND gave the signal back its own action: the reader ends as it would have.
    std::raise(signalNumber);
}

void onAllocationFailed()
{
    sayMemory();
    std::_Exit(3);
}

void keepWithinBounds(qint64 memory, long seconds)
{
#ifndef ONDAVIVA_ADDRESS_SANITIZER
    if (memory > 0) {
        const rlimit space{rlim_t(memory), rlim_t(memory)};
        if (::setrlimit(RLIMIT_AS, &space) == 0)
            readerMemory = memory;
    }
#else
    Q_UNUSED(memory);
#endif
    // The window ends the reader at its time bound; this holds should the window be gone.
    if (seconds > 0) {
        const rlimit cpu{rlim_t(seconds), rlim_t(seconds + 1)};
        ::setrlimit(RLIMIT_CPU, &cpu);
    }
#ifdef Q_OS_LINUX
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    readerPageBytes = ::sysconf(_SC_PAGESIZE);
    std::set_new_handler(onAllocationFailed);
    // A stack of its own, for the handler to run after the stack ran out.
    static char signalStack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = signalStack;
    alternate.ss_size = sizeof signalStack;
    ::sigaltstack(&alternate, nullptr);
    struct sigaction action = {};
    action.sa_handler = readerCrashed;
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int crash : {SIGSEGV, SIGBUS, SIGILL, SIGTRAP, SIGABRT, SIGFPE})
        ::sigaction(crash, &action, nullptr);
}

QByteArray line(const char *answer, const QByteArray &rest = {})
{
    QByteArray text(answer);
    if (!rest.isEmpty())
        text += ' ' + rest;
    return text + '\n';
}

// arguments: the file, then, to render, the page index, the size to fit and, optionally, the
// finest resolution in dpi.
QByteArray readerAnswer(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return line(answerDamaged);
    QPdfDocument document;
    const QPdfDocument::Error error = document.load(arguments.first());
    if (error == QPdfDocument::Error::IncorrectPassword)
        return line(answerPassword);
    if (error != QPdfDocument::Error::None)
        return line(answerDamaged);
    const int pages = document.pageCount();
    if (arguments.size() < 4)
        return line(answerPages, QByteArray::number(std::max(pages, 0)));
    const int page = arguments.at(1).toInt();
    const QSize fit(arguments.at(2).toInt(), arguments.at(3).toInt());
    if (page < 0 || page >= pages || fit.isEmpty())
        return line(answerDamaged);
    const QSizeF points = document.pagePointSize(page);
    if (!(points.width() > 0) || !(points.height() > 0))
        return line(answerNoSize);
    const double dpi = arguments.size() > 4 ? arguments.at(4).toDouble() : 0.0;
    const QSize pixels = renderSize(points, fit, dpi);
    const QImage rendered = document.render(page, pixels);
    if (rendered.isNull())
        return line(answerNotDrawn);
    // The page is paper: what the drawing leaves transparent is white.
    QImage onWhite(pixels, QImage::Format_RGB32);
    onWhite.fill(Qt::white);
    QPainter painter(&onWhite);
    painter.drawImage(0, 0, rendered);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!QImageWriter(&buffer, "PNG").write(onWhite))
        return line(answerNotDrawn);
    // Exact, so that the window computes the same render size and resolution.
    return line(answerPage, QByteArray::number(points.width(), 'g', 17) + ' ' +
                                QByteArray::number(points.height(), 'g', 17)) +
           png;
}

// ---- The window's side.

struct ReaderRun
{
    enum class End { Answered, Died, Late, TooLong, Stopped, NotStarted };
    End end = End::Died;
    QByteArray output;
};

// Runs the reader on `arguments` and waits in an event loop, so that the window keeps
// painting, for its answer: no more than maxOutput bytes, within the time bound.
ReaderRun runReader(const QStringList &arguments, qint64 maxOutput, const PdfWait &wait)
{
    const PdfBounds &bounds = pdfBounds();
    const long timeSeconds =
        long((bounds.time.count() + 999) / 1000); // whole seconds, never less than the bound
    QProcess reader;
    reader.setProgram(bounds.program.isEmpty() ? QCoreApplication::applicationFilePath()
                                               : bounds.program);
    reader.setArguments(QStringList{QString::fromLatin1(pdfReaderOption),
                                    QString::number(bounds.memory),
                                    QString::number(timeSeconds + 5)} +
                        arguments);
    reader.setStandardInputFile(QProcess::nullDevice());
    // The PDF library's own notes would only puzzle a user who started from a terminal.
    reader.setStandardErrorFile(QProcess::nullDevice());

    ReaderRun run;
    bool running = true;
    QEventLoop loop;
    const auto finish = [&](ReaderRun::End end) {
        if (!running)
            return;
        running = false;
        run.end = end;
        loop.quit();
    };
    QObject::connect(
        &reader, &QProcess::finished, &loop, [&](int exitCode, QProcess::ExitStatus status) {
            finish(status == QProcess::NormalExit && exitCode == 0 ? ReaderRun::End::Answered
                                                                   : ReaderRun::End::Died);
        });
    QObject::connect(&reader, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            finish(ReaderRun::End::NotStarted);
    });
    QObject::connect(&reader, &QProcess::readyReadStandardOutput, &loop, [&] {
        if (reader.bytesAvailable() > maxOutput)
            finish(ReaderRun::End::TooLong);
    });
    QTimer late;
    late.setSingleShot(true);
    QObject::connect(&late, &QTimer::timeout, &loop, [&] { finish(ReaderRun::End::Late); });

    reader.start(QIODevice::ReadOnly);
    late.start(bounds.time);
    if (wait.begin)
        wait.begin([&] { finish(ReaderRun::End::Stopped); });
    if (running)
        loop.exec();
    if (wait.end)
        wait.end();
    if (reader.state() != QProcess::NotRunning) {
        reader.kill();
        reader.waitForFinished();
    }
    if (run.end == ReaderRun::End::Answered || run.end == ReaderRun::End::Died) {
        if (reader.bytesAvailable() > maxOutput)
            run.end = ReaderRun::End::TooLong;
        else
            run.output = reader.readAllStandardOutput();
    }
    return run;
}

QString cannotOpen(const QString &reason)
{
    return QStringLiteral("Il disegno PDF non si può aprire: %1. La planimetria non è cambiata.")
        .arg(reason);
}

QString damagedMessage(const QString &shown)
{
    return cannotOpen(QStringLiteral("il file \"%1\" è danneggiato").arg(shown));
}

// The message for a run that gave no answer; empty when it was stopped by the user.
QString runFailure(const ReaderRun &run, const QString &shown)
{
    const PdfBounds &bounds = pdfBounds();
    switch (run.end) {
    case ReaderRun::End::Answered:
    case ReaderRun::End::Stopped:
        return {};
    case ReaderRun::End::Late: {
        const double seconds = bounds.time.count() / 1000.0;
        return cannotOpen(
            QStringLiteral("la lettura di \"%1\" ha superato %2")
                .arg(shown, seconds == 1
                                ? QStringLiteral("un secondo")
                                : QStringLiteral("i %1 secondi").arg(plainNumber(seconds))));
    }
    case ReaderRun::End::NotStarted:
        return cannotOpen(QStringLiteral("il programma che lo legge non si è avviato"));
    case ReaderRun::End::Died:
        if (run.output.startsWith(answerMemory))
            return cannotOpen(QStringLiteral("la lettura di \"%1\" richiede più di %2 GB di "
                                             "memoria")
                                  .arg(shown, plainNumber(bounds.memory / 1e9)));
        return damagedMessage(shown);
    case ReaderRun::End::TooLong:
        return damagedMessage(shown);
    }
    return damagedMessage(shown);
}

// The reader's first line, and what follows it.
QByteArray firstLine(const QByteArray &output, QByteArray *rest = nullptr)
{
    const qsizetype end = output.indexOf('\n');
    if (end < 0)
        return output;
    if (rest)
        *rest = output.mid(end + 1);
    return output.left(end);
}

// Page `page` of the document rendered by the reader to fit `fit`, no finer than `dpi` when
// above 0; `points` gets the page's size. The message is empty when the wait was given up.
Read<QImage> renderPage(const QString &whole, const QString &shown, int page, QSize fit, double dpi,
                        const PdfWait &wait, const QString &noSize, QSizeF &points)
{
    const auto failed = Read<QImage>::failed;
    // The picture can be no larger than the size to fit, stored as plainly as PNG stores it.
    const qint64 maxPng = qint64(fit.width()) * fit.height() * 4 + 64 * 1024;
    QStringList arguments{whole, QString::number(page), QString::number(fit.width()),
                          QString::number(fit.height())};
    if (dpi > 0)
        arguments.append(QString::number(dpi, 'g', 17));
    const ReaderRun drawn = runReader(arguments, maxPng, wait);
    if (drawn.end != ReaderRun::End::Answered) {
        return failed(runFailure(drawn, shown));
    }
    QByteArray png;
    const QByteArray header = firstLine(drawn.output, &png);
    if (header == answerNoSize) {
        return failed(noSize);
    }
    const QList<QByteArray> fields = header.split(' ');
    bool wide = false;
    bool high = false;
    points = fields.size() == 3 && fields.first() == answerPage
                 ? QSizeF(fields.at(1).toDouble(&wide), fields.at(2).toDouble(&high))
                 : QSizeF();
    if (header == answerNotDrawn || !wide || !high || !(points.width() > 0) ||
        !(points.height() > 0)) {
        return failed(header == answerNotDrawn
                          ? QStringLiteral("La pagina %1 del file \"%2\" non si è potuta "
                                           "disegnare: la planimetria non è cambiata.")
                                .arg(page + 1)
                                .arg(shown)
                          : damagedMessage(shown));
    }
    const QSize pixels = renderSize(points, fit, dpi);
    QBuffer buffer(&png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "PNG");
    // Only the picture that was asked for is decoded.
    const QImage picture = reader.size() == pixels ? reader.read() : QImage();
    if (picture.size() != pixels) {
        return failed(damagedMessage(shown));
    }
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

PdfBounds &pdfBounds()
{
    static PdfBounds bounds;
    return bounds;
}

Read<PdfPlan> readPdfPlan(const QString &path, QSize fit,
                          const std::function<std::optional<int>(int pages)> &choosePage,
                          const PdfWait &wait)
{
    const auto failed = Read<PdfPlan>::failed;
    const QString shown = QDir::toNativeSeparators(path);
    if (const std::optional<QString> problem = notRegularFileProblem(path)) {
        return failed(*problem);
    }
    // Refused before the reader sees it, as every file the program reads whole.
    const qint64 size = QFileInfo(path).size();
    if (size > maxPlanPdfBytes) {
        return failed(tooLargeMessage(path, size, maxPlanPdfBytes));
    }
    // The reader is handed the whole name: one that starts with a dash is no option of its.
    const QString whole = QFileInfo(path).absoluteFilePath();

    const ReaderRun counted = runReader({whole}, 4096, wait);
    if (counted.end != ReaderRun::End::Answered) {
        return failed(runFailure(counted, shown));
    }
    const QByteArray answer = firstLine(counted.output);
    if (answer == answerPassword) {
        return failed(QStringLiteral("Il file \"%1\" è un PDF protetto da password: la "
                                     "planimetria non è cambiata.")
                          .arg(shown));
    }
    bool counts = false;
    const int pages = answer.startsWith(QByteArray(answerPages) + ' ')
                          ? answer.mid(qsizetype(std::strlen(answerPages)) + 1).toInt(&counts)
                          : 0;
    if (!counts) {
        return failed(QStringLiteral("Il file \"%1\" non è un PDF che si possa aprire: la "
                                     "planimetria non è cambiata.")
                          .arg(shown));
    }
    if (pages < 1) {
        return failed(
            QStringLiteral("Il file \"%1\" non contiene pagine: la planimetria non è cambiata.")
                .arg(shown));
    }
    int page = 0;
    if (pages > 1) {
        const std::optional<int> chosen = choosePage(pages);
        if (!chosen)
            return failed(QString()); // given up: nothing to say
        page = std::clamp(*chosen, 0, pages - 1);
    }
    const QString noSize = QStringLiteral("La pagina %1 del file \"%2\" non ha dimensioni: la "
                                          "planimetria non è cambiata.")
                               .arg(page + 1)
                               .arg(shown);
    if (fit.isEmpty()) {
        return failed(noSize);
    }

    QSizeF points;
    const Read<QImage> picture = renderPage(whole, shown, page, fit, 0, wait, noSize, points);
    if (!picture) {
        return failed(picture.error());
    }
    PdfPlan plan{*picture, 72.0 * fitZoom(points, fit), {}, 0};
    // Again at the resolution the site keeps, when that is finer than the canvas's.
    const QSize keptFit(maxPlanSide, maxPlanSide);
    if (renderSize(points, keptFit, keptPdfDpi).width() > picture->width()) {
        const Read<QImage> kept =
            renderPage(whole, shown, page, keptFit, keptPdfDpi, wait, noSize, points);
        if (kept) {
            plan.kept = *kept;
            plan.keptDpi = 72.0 * renderZoom(points, keptFit, keptPdfDpi);
        } else if (kept.error().isEmpty()) {
            return failed(QString()); // given up
        }
        // A page the reader renders for the canvas but not finer: the canvas's render is kept.
    }
    return plan;
}

void runPdfReader(int argc, char *argv[])
{
    // Bounded before anything of the document is touched.
    const qint64 memory = argc > 2 ? std::strtoll(argv[2], nullptr, 10) : 0;
    const long seconds = argc > 3 ? std::strtol(argv[3], nullptr, 10) : 0;
    keepWithinBounds(memory, seconds);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(4);
    const QByteArray answer = readerAnswer(arguments);
    say(answer.constData(), std::size_t(answer.size()));
    // Nothing is left to tidy: the process ends here.
    std::_Exit(0);
}

} // namespace ondaviva
