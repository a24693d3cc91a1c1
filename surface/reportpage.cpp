#include "surface/reportpage.h"

#include "model/filebytes.h"
#include "model/levels.h"
#include "model/workprogress.h"
#include "model/worksheet.h"
#include "surface/palette.h"
#include "surface/sitecanvas.h"
#include "surface/sitedrawing.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ondaviva {

namespace {

constexpr int dpi = 300;
constexpr double mm = dpi / 25.4;

QFont reportFont(double points, bool bold = false)
{
    QFont font = reportTypeface(bold);
    font.setPointSizeF(points);
    return font;
}

// Paints top to bottom, starting a new page when the next block does not fit.
class PageWriter
{
public:
    PageWriter(QPdfWriter &writer, QPainter &painter)
        : m_writer(writer), m_painter(painter),
          m_area(writer.pageLayout().paintRectPixels(writer.resolution()))
    {
        m_area.moveTo(0, 0);
        m_y = 0;
    }

    double width() const { return m_area.width(); }
    double y() const { return m_y; }
    void skip(double height) { m_y += height; }
    // At the top of a page just begun.
    void restart() { m_y = 0; }

    // Room for `height` more, on this page or the next.
    void need(double height)
    {
        if (m_y + height > m_area.height() && m_y > 0) {
            m_writer.newPage();
            m_y = 0;
        }
    }

    // How a paragraph meets the foot of a page.
    enum class Break {
        Whole,       // moved whole to the next page, unless it is longer than a page
        BetweenLines // carried on to the next page from its first line that does not fit
    };

    // A paragraph wrapped to the page width, laid out line by line as QPainter::drawText()
    // lays out a wrapped text; a line break in the text starts a new line. A word longer than a
    // line is broken where it reaches the margin. Nothing is cut at a page's foot: a paragraph
    // longer than a page always goes on line by line.
    void paragraph(const QString &text, const QFont &font, double after,
                   Break breaks = Break::Whole)
    {
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        QString shown = text;
        shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
        QTextLayout layout(shown, font, m_painter.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        const double leading = QFontMetricsF(font, m_painter.device()).leading();
        double height = -leading;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout.endLayout();
        if (breaks == Break::Whole && height <= m_area.height())
            need(height);
        double lastBottom = 0.0;
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            const double gap = i == 0 ? 0.0 : line.y() - lastBottom;
            if (m_y + gap + line.height() > m_area.height() && m_y > 0) {
                m_writer.newPage();
                m_y = 0;
            } else {
                m_y += gap;
            }
            line.draw(&m_painter, QPointF(0, m_y - line.y()));
            m_y += line.height();
            lastBottom = line.y() + line.height();
        }
        m_y += after;
    }

    void image(const QImage &picture)
    {
        // Whole pixels, scaled by a whole factor without smoothing, then fitted to the width.
        const double height = width() * picture.height() / std::max(1, picture.width());
        need(height);
        const int factor = std::max(1, int(width() / std::max(1, picture.width())));
        const QImage sharp =
            picture.convertToFormat(QImage::Format_RGB32)
                .scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        m_painter.drawImage(QRectF(0, m_y, width(), height), sharp);
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.drawRect(QRectF(0, m_y, width(), height));
        m_y += height;
    }

    // A section's title, on the page of what follows it.
    void heading(const QString &text)
    {
        need(20 * mm);
        paragraph(text, reportFont(12, true), 2 * mm);
    }

    // A map across the page width with its caption under it, kept on one page.
    void map(const ReportMap &map, double after)
    {
        const double height = mapHeight(map.map, width());
        need(height + captionHeight(map.caption, width()) + 1.5 * mm);
        drawMap(map.map, QRectF(0, m_y, width(), height));
        m_y += height + 1.5 * mm;
        paragraph(map.caption, captionFont(), after);
    }

    // Maps at half the page width, two to a row, each with its caption.
    void mapGrid(std::span<const ReportMap> maps, double after)
    {
        const double gap = 6 * mm;
        const double cell = (width() - gap) / 2.0;
        for (std::size_t i = 0; i < maps.size(); i += 2) {
            const std::span<const ReportMap> row =
                maps.subspan(i, std::min<std::size_t>(2, maps.size() - i));
            double mapsHeight = 0.0;
            double captions = 0.0;
            for (const ReportMap &map : row) {
                mapsHeight = std::max(mapsHeight, mapHeight(map.map, cell));
                captions = std::max(captions, captionHeight(map.caption, cell));
            }
            need(mapsHeight + 1.5 * mm + captions);
            for (std::size_t c = 0; c < row.size(); ++c) {
                const double x = double(c) * (cell + gap);
                const double height = mapHeight(row[c].map, cell);
                drawMap(row[c].map, QRectF(x, m_y, cell, height));
                m_painter.setFont(captionFont());
                m_painter.setPen(Qt::black);
                m_painter.drawText(QRectF(x, m_y + mapsHeight + 1.5 * mm, cell, captions),
                                   Qt::TextWordWrap, row[c].caption);
            }
            m_y += mapsHeight + 1.5 * mm + captions + 4 * mm;
        }
        m_y += after;
    }

    void legend(const QStringList &texts, double after)
    {
        // The lobes' colours, highest level first: the drawing order read backwards.
        const auto colour = [](qsizetype i) {
            return paletteColor(fieldLevels[fieldLevels.size() - 1 - std::size_t(i)].colour);
        };
        const QFont font = reportFont(9);
        m_painter.setFont(font);
        const QFontMetricsF metrics(font, &m_writer);
        const double line = metrics.height();
        need(line);
        double x = 0;
        for (qsizetype i = 0; i < texts.size() && i < 4; ++i) {
            const QRectF swatch(x, m_y + line * 0.2, line * 1.5, line * 0.6);
            m_painter.fillRect(swatch, colour(i));
            m_painter.setPen(Qt::black);
            x += swatch.width() + line * 0.4;
            m_painter.drawText(QPointF(x, m_y + metrics.ascent()), texts[i]);
            x += metrics.horizontalAdvance(texts[i]) + line * 1.5;
        }
        m_y += line + after;
    }

    void table(const TextTable &table, double after)
    {
        // The largest font up to 8 points at which the columns fit the width.
        double points = 8.0;
        std::vector<double> widths;
        QFont font;
        for (;; points -= 0.5) {
            font = reportFont(points);
            const QFontMetricsF metrics(font, &m_writer);
            const QFontMetricsF boldMetrics(reportFont(points, true), &m_writer);
            const double pad = metrics.height() * 0.8;
            widths.assign(std::size_t(table.headers.size()), 0.0);
            const auto widen = [&](const QStringList &row, const QFontMetricsF &rowMetrics) {
                for (qsizetype c = 0; c < row.size() && c < table.headers.size(); ++c)
                    widths[std::size_t(c)] = std::max(widths[std::size_t(c)],
                                                      rowMetrics.horizontalAdvance(row[c]) + pad);
            };
            widen(table.headers, boldMetrics);
            for (const QStringList &row : table.rows)
                widen(row, metrics);
            if (std::accumulate(widths.begin(), widths.end(), 0.0) <= width() || points <= 5.0)
                break;
        }
        const QFontMetricsF metrics(font, &m_writer);
        const double rowHeight = metrics.height() * 1.4;
        const auto drawRow = [&](const QStringList &row, bool header) {
            need(rowHeight);
            double x = 0;
            QFont rowFont = font;
            rowFont.setBold(header);
            m_painter.setFont(rowFont);
            if (header)
                m_painter.fillRect(QRectF(0, m_y, width(), rowHeight), QColor(230, 230, 230));
            m_painter.setPen(QPen(QColor(160, 160, 160), 0));
            m_painter.drawLine(QPointF(0, m_y + rowHeight), QPointF(width(), m_y + rowHeight));
            m_painter.setPen(Qt::black);
            for (qsizetype c = 0; c < row.size() && c < qsizetype(widths.size()); ++c) {
                const QRectF cell(x + metrics.height() * 0.3, m_y, widths[std::size_t(c)],
                                  rowHeight);
                m_painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, row[c]);
                x += widths[std::size_t(c)];
            }
            m_y += rowHeight;
        };
        need(rowHeight * 2);
        drawRow(table.headers, true);
        for (const QStringList &row : table.rows) {
            if (m_y + rowHeight > m_area.height()) {
                need(rowHeight * 2);
                drawRow(table.headers, true); // the header again on the new page
            }
            drawRow(row, false);
        }
        m_y += after;
    }

private:
    static QFont captionFont() { return reportFont(8.5); }

    static double mapHeight(const SiteMap &map, double across)
    {
        const QSize size = siteMapCanvasSize(map);
        return across * size.height() / std::max(1, size.width());
    }

    double captionHeight(const QString &caption, double across)
    {
        m_painter.setFont(captionFont());
        return m_painter.boundingRect(QRectF(0, 0, across, 1e6), Qt::TextWordWrap, caption)
            .height();
    }

    void drawMap(const SiteMap &map, const QRectF &target)
    {
        paintSiteMap(m_painter, target, map);
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(target);
    }

    QPdfWriter &m_writer;
    QPainter &m_painter;
    QRectF m_area;
    double m_y;
};

} // namespace

ReportMaps reportMaps(const ReportText &text, const SiteMap &site)
{
    ReportMaps maps;
    SiteMap map = site;
    // Converted once and shared: the PDF embeds a picture once for all the maps that draw it.
    map.background = map.background.convertToFormat(QImage::Format_RGB32);
    map.choice = text.mapChoice;
    map.limitsOf.reset();
    maps.first = {map, text.mapCaption};
    if (text.limitsMapNorm) {
        SiteMap limits = map;
        limits.limitsOf = text.limitsMapNorm;
        maps.limits = ReportMap{limits, text.limitsMapCaption};
    }
    for (std::size_t i = 0; i < text.heightMaps.size(); ++i) {
        SiteMap small = map;
        small.choice = text.heightMaps[i];
        // Half the page's width: texts and markers half as large again to stay legible.
        small.textScale = 1.6;
        maps.heights.push_back({small, text.heightMapCaptions.value(qsizetype(i))});
    }
    return maps;
}

bool writeReportPdf(const QString &path, const ReportText &text, const SiteMap &site,
                    QString *error, std::span<const ReportFigure> figures)
{
    const ReportMaps maps = reportMaps(text, site);
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("La relazione \"%1\" non si è potuta scrivere: %2")
                         .arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    // Stopped while its text was worked out: not a page is drawn.
    if (WorkProgress::thisThreadStopped())
        return fail(QStringLiteral("annullata"));
    // Made in memory, since the PDF writer does not check what the file took, then written
    // beside and renamed over: an older report stays whole unless the new one is.
    QByteArray pdf;
    QBuffer file(&pdf);
    file.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setTitle(text.title);
        writer.setCreator(QStringLiteral("Ondaviva"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("la pagina non si può disegnare"));
        PageWriter page(writer, painter);
        page.paragraph(text.title, reportFont(16, true), 2 * mm);
        for (const QString &line : text.heading)
            page.paragraph(line, reportFont(10), 0.5 * mm);
        // The site's data, notes above all, may be longer than the page: they go on.
        for (const QString &line : text.who)
            page.paragraph(line, reportFont(10), 0.5 * mm, PageWriter::Break::BetweenLines);
        page.skip(4 * mm);
        page.map(maps.first, 2 * mm);
        page.legend(text.legend, 6 * mm);
        if (!text.mapSources.rows.isEmpty()) {
            page.heading(QStringLiteral("Sorgenti sulla mappa"));
            page.table(text.mapSources, 6 * mm);
        }
        if (!text.mapPoints.rows.isEmpty()) {
            page.heading(QStringLiteral("Punti sulla mappa"));
            page.table(text.mapPoints, 6 * mm);
        }
        page.heading(QStringLiteral("Sorgenti"));
        if (text.sources.rows.isEmpty())
            page.paragraph(QStringLiteral("Nessuna sorgente."), reportFont(9), 6 * mm);
        else
            page.table(text.sources, 6 * mm);
        page.heading(QStringLiteral("Punti di verifica"));
        if (text.points.rows.isEmpty())
            page.paragraph(QStringLiteral("Nessun punto di verifica."), reportFont(9), 6 * mm);
        else
            page.table(text.points, 6 * mm);
        if (!text.compliance.isEmpty()) {
            page.heading(QStringLiteral("Verifica dei limiti"));
            for (const QString &line : text.compliance)
                page.paragraph(line, reportFont(9), 1.5 * mm);
            if (!text.sourceLimits.rows.isEmpty())
                page.table(text.sourceLimits, 3 * mm);
            if (!text.verdicts.rows.isEmpty())
                page.table(text.verdicts, 3 * mm);
            if (!text.complianceSentence.isEmpty())
                page.paragraph(text.complianceSentence, reportFont(10, true), 4 * mm);
            if (maps.limits)
                page.map(*maps.limits, 6 * mm);
            else
                page.skip(2 * mm);
        }
        if (!text.heights.rows.isEmpty()) {
            page.heading(QStringLiteral("Campo per quota"));
            page.table(text.heights, 4 * mm);
            if (!text.heightMapsNote.isEmpty())
                page.paragraph(text.heightMapsNote, reportFont(9), 3 * mm);
            page.mapGrid(maps.heights, 6 * mm);
        }
        page.heading(QStringLiteral("Metodo"));
        for (const QString &line : text.method)
            page.paragraph(line, reportFont(9), 1.5 * mm);
        for (const ReportFigure &figure : figures) {
            writer.newPage();
            page.restart();
            page.paragraph(figure.caption, reportFont(12, true), 2 * mm);
            page.image(figure.picture);
        }
        painter.end();
    }
    // Maps left unfinished by Annulla are not a report: an older file stays as it was.
    if (WorkProgress::thisThreadStopped())
        return fail(QStringLiteral("annullata"));
    QString reason;
    if (!writeFileWhole(path, pdf, &reason))
        return fail(reason);
    return true;
}

std::vector<ReportFigure> sectionFigures(const SiteFile &file)
{
    std::vector<ReportFigure> figures;
    for (std::size_t i = 0; i < file.site.sections.size(); ++i)
        figures.push_back(
            {sectionPicture(file.site, file.site.sections[i], file.metresPerPixel, file.levels),
             QStringLiteral("Sezione verticale %1").arg(i + 1)});
    return figures;
}

bool writeSiteReport(const QString &pdfPath, const SiteFile &file, const QString &sitePath,
                     QString *error)
{
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (const std::optional<QString> problem = reportPathProblem(pdfPath, sitePath))
        return fail(*problem);
    const SiteCanvasRead read = siteCanvas(file, sitePath);
    if (!read.error.isEmpty())
        return fail(read.error);
    const QImage canvas = read.canvasOrWhite();
    const QString siteName = sitePath.isEmpty() ? QString() : QFileInfo(sitePath).fileName();
    SiteMap map;
    map.background = read.plan ? *read.plan : canvas;
    map.planScale = read.plan ? file.site.planScale : 1.0;
    map.site = file.site;
    map.levels = file.levels;
    map.metresPerPixel = file.metresPerPixel;
    std::vector<ReportFigure> figures;
    // The maps are the data; what the user drew by hand is shown too, as such.
    if (read.plan)
        figures.push_back({canvas, QStringLiteral("Il disegno della tela, come lasciato "
                                                  "dall'utente")});
    const std::vector<ReportFigure> sections = sectionFigures(file);
    figures.insert(figures.end(), sections.begin(), sections.end());
    return writeReportPdf(pdfPath, reportText(reportInputOf(file, siteName, QDate::currentDate())),
                          map, error, figures);
}

} // namespace ondaviva
