#include "workfiles/pdfpages.h"

#include "model/filebytes.h"
#include "model/numbers.h"
#include "model/sitefile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace ondaviva {

namespace {

// The reader's answers, the first line of its standard output.
constexpr char answerPages[] = "pagine";           // then the number of pages
constexpr char answerPage[] = "pagina";            // then the page's size in points, and the PNG
constexpr char answerPassword[] = "password";      // protected by a password
constexpr char answerDamaged[] = "danneggiato";    // not a document that can be opened
constexpr char answerNoSize[] = "vuota";           // a page without size
constexpr char answerNotDrawn[] = "non disegnata"; // the render failed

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

QString cannotOpen(const QString &reason)
{
    return QStringLiteral("Il disegno PDF non si può aprire: %1. La planimetria non è cambiata.")
        .arg(reason);
}

QString damagedMessage(const QString &shown)
{
    return cannotOpen(QStringLiteral("il file \"%1\" è danneggiato").arg(shown));
}

// The message for a run that gave no answer; empty when it was stopped by the user. A reader
// that died is taken to have met a damaged file.
QString runFailure(const ChildRun &run, const QString &shown)
{
    switch (run.end) {
    case ChildRun::End::Answered:
    case ChildRun::End::Stopped:
        return {};
    case ChildRun::End::TooLong:
        return damagedMessage(shown);
    case ChildRun::End::Died:
        if (!run.output.startsWith(childMemoryAnswer))
            return damagedMessage(shown);
        break;
    case ChildRun::End::Late:
    case ChildRun::End::NotStarted:
        break;
    }
    return cannotOpen(childFailureReason(run, pdfBounds(), shown));
}

ChildRun runReader(const QStringList &arguments, qint64 maxOutput, const PdfWait &wait)
{
    return runChild(pdfBounds(), pdfReaderOption, arguments, maxOutput, wait);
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
    const ChildRun drawn = runReader(arguments, maxPng, wait);
    if (drawn.end != ChildRun::End::Answered) {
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
    static PdfBounds bounds = narrowedByEnvironment(PdfBounds{});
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

    const ChildRun counted = runReader({whole}, 4096, wait);
    if (counted.end != ChildRun::End::Answered) {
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
    keepChildWithinBounds(argc, argv);
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(4);
    sayToParent(readerAnswer(arguments));
    // Nothing is left to tidy: the process ends here.
    std::_Exit(0);
}

} // namespace ondaviva
