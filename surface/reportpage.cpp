#include "surface/reportpage.h"

#include "model/calibration.h"
#include "model/filebytes.h"
#include "model/levels.h"
#include "model/workprogress.h"
#include "model/worksheet.h"
#include "surface/antennasheet.h"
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
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace ondaviva {

namespace {

constexpr int dpi = 300;
constexpr double mm = dpi / 25.4;
constexpr double marginMm = 15.0;
constexpr double textWidthMm = 210.0 - 2 * marginMm; // A4
constexpr double gridGapMm = 6.0;
constexpr double gridCellMm = (textWidthMm - gridGapMm) / 2.0;
// No text of a page is set smaller.
constexpr double smallestPoints = 7.0;

QFont reportFont(double points, bool bold = false)
{
    QFont font = reportTypeface(bold);
    font.setPointSizeF(points);
    return font;
}

// A heading of the report and the page it begins on, counted from 1.
struct ContentsEntry
{
    QString title;
    int page = 0;
};

// Where a table's texts may wrap: nowhere, between words (a word of one or two letters held
// with the next, "20 V/m", "x dal"), or between any two words. A cell's name may also wrap
// after "_", "-" and "/" (see namePieces()); a header only between its words.
enum class Pieces { Whole, Glued, Words };

// A piece of a text that a line may end after; `blank`: a blank follows it, which goes when
// the line ends there.
struct TextPiece
{
    QString text;
    bool blank = false;
};

// A word of a name cut after each "_", "-" and "/" that has two characters or more on either
// side, the mark kept at the end of its line: "HBXX-", "6517DS-", "A2M", while "V/m" and a
// number ("-12.5", "1.5E-05") stay whole.
QStringList namePieces(const QString &word)
{
    static const QRegularExpression number(
        QStringLiteral("^[-+]?[0-9]*[.,]?[0-9]+([eE][-+]?[0-9]+)?$"));
    if (number.match(word).hasMatch())
        return {word};
    const auto isMark = [](QChar c) {
        return c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('/');
    };
    QStringList runs; // each run up to and with its mark
    QString run;
    for (const QChar c : word) {
        run.append(c);
        if (isMark(c)) {
            runs.append(run);
            run.clear();
        }
    }
    if (!run.isEmpty())
        runs.append(run);
    const auto core = [&](const QString &r) {
        return r.size() - (!r.isEmpty() && isMark(r.back()) ? 1 : 0);
    };
    QStringList pieces;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        if (!pieces.isEmpty() && !(core(runs[i - 1]) >= 2 && core(runs[i]) >= 2))
            pieces.last() += runs[i];
        else
            pieces.append(runs[i]);
    }
    return pieces;
}

// The pieces a text may wrap between; `names`: a word may wrap after its marks too.
std::vector<TextPiece> textPieces(const QString &text, Pieces split, bool names)
{
    if (split == Pieces::Whole)
        return {{text, false}};
    std::vector<TextPiece> pieces;
    QStringList words;
    if (split == Pieces::Words) {
        words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    } else {
        // A word of one or two letters stays with the next.
        QString held;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            held = held.isEmpty() ? word : held + QLatin1Char(' ') + word;
            if (word.size() > 2) {
                words.append(held);
                held.clear();
            }
        }
        if (!held.isEmpty())
            words.append(held);
    }
    for (const QString &word : words) {
        const QStringList parts =
            names && !word.contains(QLatin1Char(' ')) ? namePieces(word) : QStringList{word};
        for (const QString &part : parts)
            pieces.push_back({part, false});
        pieces.back().blank = true;
    }
    if (!pieces.empty())
        pieces.back().blank = false;
    return pieces;
}

// The lines of a text set in `width`: as many pieces to a line as fit. A piece wider than the
// line stands on a line of its own; only where `anywhere` is it broken at the margin.
QStringList textLines(const std::vector<TextPiece> &pieces, const QFontMetricsF &metrics,
                      double width, bool anywhere)
{
    QStringList lines;
    QString line;
    bool blank = false;
    for (const TextPiece &piece : pieces) {
        const QString longer = line.isEmpty()
                                   ? piece.text
                                   : line + (blank ? QStringLiteral(" ") : QString()) + piece.text;
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
        } else {
            lines.append(line);
            line = piece.text;
        }
        while (anywhere && line.size() > 1 && metrics.horizontalAdvance(line) > width) {
            qsizetype fits = 1;
            while (fits + 1 < line.size() &&
                   metrics.horizontalAdvance(line.left(fits + 1)) <= width)
                ++fits;
            lines.append(line.left(fits));
            line = line.mid(fits);
        }
        blank = piece.blank;
    }
    lines.append(line);
    return lines;
}

// How a table is set: its type, its columns' widths and where its texts may wrap.
struct TableSetting
{
    double points = 8.0;
    std::vector<double> widths;
    double pad = 0.0; // between columns; 0: the type's own
    Pieces headers = Pieces::Glued;
    Pieces cells = Pieces::Glued;
    // Per column: a name wider than its column breaks at the margin, only in the widest
    // columns when even the pieces of the columns' texts do not fit; a header or a number
    // never breaks.
    std::vector<bool> wrapAnywhere;
};

// Lays the report out top to bottom, starting a new page when the next block does not fit.
// The same steps are first only measured, to count the pages and find where each heading
// lands, then painted with those numbers. Nothing slow (maps, pictures) is drawn while
// measuring.
class PageWriter
{
public:
    PageWriter(QPdfWriter &writer, QPainter &painter, bool painting)
        : m_writer(writer), m_painter(painter),
          m_area(writer.pageLayout().paintRectPixels(writer.resolution())), m_painting(painting)
    {
        m_area.moveTo(0, 0);
        // The foot of each page keeps its number.
        m_area.setHeight(m_area.height() - footerHeight());
        m_y = 0;
    }

    double width() const { return m_area.width(); }
    double y() const { return m_y; }
    void skip(double height) { m_y += height; }
    int pageCount() const { return m_page; }
    const std::vector<ContentsEntry> &headings() const { return m_headings; }
    // The number of pages the foot of each page names.
    void setPagesInAll(int pages) { m_pagesInAll = pages; }

    // Closes this page and begins the next.
    void newPage()
    {
        footer();
        if (m_painting)
            m_writer.newPage();
        ++m_page;
        m_y = 0;
    }

    // The last page's foot.
    void finish() { footer(); }

    // Room for `height` more, on this page or the next.
    void need(double height)
    {
        if (m_y + height > m_area.height() && m_y > 0)
            newPage();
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
            if (m_y + gap + line.height() > m_area.height() && m_y > 0)
                newPage();
            else
                m_y += gap;
            if (m_painting)
                line.draw(&m_painter, QPointF(0, m_y - line.y()));
            m_y += line.height();
            lastBottom = line.y() + line.height();
        }
        m_y += after;
    }

    void image(const QImage &picture)
    {
        const double height = width() * picture.height() / std::max(1, picture.width());
        need(height);
        if (m_painting) {
            // Whole pixels, scaled by a whole factor without smoothing, then fitted to the width.
            const int factor = std::max(1, int(width() / std::max(1, picture.width())));
            const QImage sharp =
                picture.convertToFormat(QImage::Format_RGB32)
                    .scaled(picture.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
            m_painter.drawImage(QRectF(0, m_y, width(), height), sharp);
            m_painter.setPen(QPen(Qt::black, 0));
            m_painter.drawRect(QRectF(0, m_y, width(), height));
        }
        m_y += height;
    }

    // The rest of the page, painted by `paint`.
    void painted(const std::function<void(QPainter &, const QRectF &area)> &paint)
    {
        if (m_painting) {
            m_painter.save();
            paint(m_painter, QRectF(0, m_y, width(), m_area.height() - m_y));
            m_painter.restore();
        }
        m_y = m_area.height();
    }

    // A section's title, on the page of what follows it, listed in the contents.
    void heading(const QString &text)
    {
        need(20 * mm);
        m_headings.push_back({text, m_page + 1});
        paragraph(text, reportFont(12, true), 2 * mm);
    }

    // A figure's page: its caption, listed in the contents, then what follows.
    void figureTitle(const QString &caption)
    {
        m_headings.push_back({caption, m_page + 1});
        paragraph(caption, reportFont(12, true), 2 * mm);
    }

    // The contents: each heading and its page, one line each.
    void contents(const std::vector<ContentsEntry> &entries, double after)
    {
        paragraph(QStringLiteral("Indice"), reportFont(11, true), 1 * mm);
        const QFont font = reportFont(9);
        const double line = QFontMetricsF(font, m_painter.device()).height() * 1.15;
        for (const ContentsEntry &entry : entries) {
            need(line);
            if (m_painting) {
                m_painter.setFont(font);
                m_painter.setPen(Qt::black);
                const QRectF row(0, m_y, width(), line);
                const QString page = QString::number(entry.page);
                const double pageWidth =
                    QFontMetricsF(font, m_painter.device()).horizontalAdvance(page);
                m_painter.drawText(row.adjusted(0, 0, -pageWidth - 4 * mm, 0),
                                   Qt::AlignLeft | Qt::AlignVCenter, entry.title);
                m_painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, page);
            }
            m_y += line;
        }
        m_y += after;
    }

    // A map across the page width with its caption under it, kept on one page with what
    // follows it for `keptWith` more (its legend).
    void map(const ReportMap &map, double after, double keptWith = 0.0)
    {
        const double height = mapHeight(map.map, width());
        need(height + captionHeight(map.caption, width()) + 1.5 * mm +
             (keptWith > 0.0 ? after + keptWith : 0.0));
        if (m_painting)
            drawMap(map.map, QRectF(0, m_y, width(), height));
        m_y += height + 1.5 * mm;
        paragraph(map.caption, captionFont(), after);
    }

    // Maps at half the page width, two to a row, each with its caption.
    void mapGrid(std::span<const ReportMap> maps, double after)
    {
        const double gap = gridGapMm * mm;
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
            for (std::size_t c = 0; m_painting && c < row.size(); ++c) {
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

    // The height of legend().
    double legendHeight() const { return QFontMetricsF(reportFont(9), &m_writer).height(); }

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
        for (qsizetype i = 0; m_painting && i < texts.size() && i < 4; ++i) {
            const QRectF swatch(x, m_y + line * 0.2, line * 1.5, line * 0.6);
            m_painter.fillRect(swatch, colour(i));
            m_painter.setPen(Qt::black);
            x += swatch.width() + line * 0.4;
            m_painter.drawText(QPointF(x, m_y + metrics.ascent()), texts[i]);
            x += metrics.horizontalAdvance(texts[i]) + line * 1.5;
        }
        m_y += line + after;
    }

    // A table in the largest type from 8 down to 7 points at which its columns fit the width;
    // at 7 points the headers, and then the longer cells, wrap within their columns. Continued
    // on the next page under its header again.
    void table(const TextTable &table, double after)
    {
        const TableSetting setting = tableSetting(table);
        const QFont font = reportFont(setting.points);
        const QFontMetricsF metrics(font, &m_writer);
        const double pad = setting.pad > 0.0 ? setting.pad : padding(setting.points);
        const double inset = pad * 0.375;
        // A cell's lines in its column, a 1-pixel allowance against the rounding of the
        // measured pieces.
        const auto cellLines = [&](const QStringList &row, std::size_t c, bool header,
                                   const QFontMetricsF &type) {
            const bool anywhere =
                !header && c < setting.wrapAnywhere.size() && setting.wrapAnywhere[c];
            return textLines(
                textPieces(row[qsizetype(c)], header ? setting.headers : setting.cells, !header),
                type, setting.widths[c] - pad + 1.0, anywhere);
        };
        const auto rowFontOf = [&](bool header) {
            QFont rowFont = font;
            rowFont.setBold(header);
            return rowFont;
        };
        const auto linesHeight = [](const QFontMetricsF &type, qsizetype lines) {
            return type.height() + type.lineSpacing() * double(std::max<qsizetype>(0, lines - 1));
        };
        const auto rowHeight = [&](const QStringList &row, bool header) {
            const QFontMetricsF type(rowFontOf(header), &m_writer);
            double text = metrics.height();
            for (std::size_t c = 0; c < setting.widths.size() && c < std::size_t(row.size()); ++c)
                text = std::max(text, linesHeight(type, cellLines(row, c, header, type).size()));
            return text + metrics.height() * 0.4;
        };
        const auto drawRow = [&](const QStringList &row, bool header) {
            const double height = rowHeight(row, header); // in the row's type
            if (m_painting) {
                if (header)
                    m_painter.fillRect(QRectF(0, m_y, width(), height), QColor(230, 230, 230));
                m_painter.setPen(QPen(QColor(160, 160, 160), 0));
                m_painter.drawLine(QPointF(0, m_y + height), QPointF(width(), m_y + height));
                m_painter.setPen(Qt::black);
                m_painter.setFont(rowFontOf(header));
                const QFontMetricsF type(rowFontOf(header), &m_writer);
                double x = 0;
                for (std::size_t c = 0; c < setting.widths.size() && c < std::size_t(row.size());
                     ++c) {
                    // Each line on its own, the cell's lines centred in the row.
                    const QStringList lines = cellLines(row, c, header, type);
                    double top = m_y + (height - linesHeight(type, lines.size())) / 2.0;
                    for (const QString &line : lines) {
                        m_painter.drawText(QPointF(x + inset, top + type.ascent()), line);
                        top += type.lineSpacing();
                    }
                    x += setting.widths[c];
                }
            }
            m_y += height;
        };
        const double headerHeight = rowHeight(table.headers, true);
        need(headerHeight + (table.rows.isEmpty() ? 0.0 : rowHeight(table.rows.front(), false)));
        drawRow(table.headers, true);
        for (const QStringList &row : table.rows) {
            if (m_y + rowHeight(row, false) > m_area.height()) {
                newPage();
                drawRow(table.headers, true); // the header again on the new page
            }
            drawRow(row, false);
        }
        m_y += after;
    }

private:
    static QFont captionFont() { return reportFont(8.5); }
    static QFont footerFont() { return reportFont(7.5); }
    static double footerHeight() { return 8 * mm; }

    // "Pagina N di M", at the foot of the page.
    void footer()
    {
        if (!m_painting)
            return;
        m_painter.setFont(footerFont());
        m_painter.setPen(Qt::black);
        m_painter.drawText(QRectF(0, m_area.height(), width(), footerHeight()),
                           Qt::AlignRight | Qt::AlignBottom,
                           QStringLiteral("Pagina %1 di %2").arg(m_page + 1).arg(m_pagesInAll));
    }

    // Each column as wide as its widest cell at the largest type that fits; at the smallest,
    // the columns shrink towards their longest word, headers first, then with less room
    // between them.
    TableSetting tableSetting(const TextTable &table)
    {
        const std::size_t columns = std::size_t(table.headers.size());
        const auto widest = [&](const QStringList &row, const QFontMetricsF &metrics,
                                std::vector<double> &widths, Pieces split, bool names = true) {
            for (std::size_t c = 0; c < columns && c < std::size_t(row.size()); ++c)
                for (const TextPiece &piece : textPieces(row[qsizetype(c)], split, names))
                    widths[c] = std::max(widths[c], metrics.horizontalAdvance(piece.text));
        };
        const auto padded = [](std::vector<double> widths, double pad) {
            for (double &w : widths)
                w += pad;
            return widths;
        };
        const auto sum = [](const std::vector<double> &widths) {
            return std::accumulate(widths.begin(), widths.end(), 0.0);
        };
        TableSetting setting;
        for (double points = 8.0; points >= smallestPoints; points -= 0.5) {
            const QFontMetricsF metrics(reportFont(points), &m_writer);
            const QFontMetricsF bold(reportFont(points, true), &m_writer);
            std::vector<double> whole(columns, 0.0);
            widest(table.headers, bold, whole, Pieces::Whole);
            for (const QStringList &row : table.rows)
                widest(row, metrics, whole, Pieces::Whole);
            setting.points = points;
            setting.widths = padded(whole, padding(points));
            if (sum(setting.widths) <= width())
                return setting;
        }
        // At the smallest type: the headers wrap; if that is not enough, the cells too.
        const QFontMetricsF metrics(reportFont(smallestPoints), &m_writer);
        const QFontMetricsF bold(reportFont(smallestPoints, true), &m_writer);
        std::vector<double> whole(columns, 0.0);
        widest(table.headers, bold, whole, Pieces::Whole);
        for (const QStringList &row : table.rows)
            widest(row, metrics, whole, Pieces::Whole);
        struct Try
        {
            double pad;
            Pieces headers, cells;
        };
        const double pad = padding(smallestPoints);
        const double narrow = pad * 0.6;
        // Cuts the widest columns (names, not numbers) down to one width, the largest at which
        // all fit: only their names then break. Empty when that width would be too narrow.
        const double narrowestCut = 12 * mm;
        const auto cut = [&](const std::vector<double> &least) -> std::optional<double> {
            std::vector<double> sorted = least;
            std::sort(sorted.begin(), sorted.end(), std::greater<>());
            double rest = sum(least);
            for (std::size_t k = 0; k < sorted.size(); ++k) {
                rest -= sorted[k];
                const double cap = (width() - rest) / double(k + 1);
                if (k + 1 == sorted.size() || cap >= sorted[k + 1])
                    return cap >= narrowestCut ? std::optional<double>(cap) : std::nullopt;
            }
            return std::nullopt;
        };
        const Try steps[] = {
            Try{pad, Pieces::Glued, Pieces::Whole}, Try{pad, Pieces::Glued, Pieces::Glued},
            Try{narrow, Pieces::Glued, Pieces::Glued}, Try{narrow, Pieces::Words, Pieces::Words}};
        for (const Try &step : steps) {
            std::vector<double> least(columns, 0.0);
            widest(table.headers, bold, least, step.headers, false);
            for (const QStringList &row : table.rows)
                widest(row, metrics, least, step.cells);
            least = padded(least, step.pad);
            const std::vector<double> wanted = padded(whole, step.pad);
            if (sum(least) > width())
                continue;
            // What is left of the width goes to the columns that wrap, as each wants it.
            const double more = sum(wanted) - sum(least);
            const double share = more > 0.0 ? std::min(1.0, (width() - sum(least)) / more) : 0.0;
            for (std::size_t c = 0; c < columns; ++c)
                setting.widths[c] = least[c] + (wanted[c] - least[c]) * share;
            setting.pad = step.pad;
            setting.headers = step.headers;
            setting.cells = step.cells;
            return setting;
        }
        // Not even the pieces fit: the cells break at every blank and mark they have, the
        // headers between their words (a short word held with the next while that fits), and
        // the widest columns are cut to the width that is left, so that as few names as can be
        // break at the margin.
        for (const Pieces headers : {Pieces::Glued, Pieces::Words}) {
            std::vector<double> least(columns, 0.0);
            widest(table.headers, bold, least, headers, false);
            for (const QStringList &row : table.rows)
                widest(row, metrics, least, Pieces::Words);
            least = padded(least, narrow);
            std::optional<double> cap = cut(least);
            if (!cap && headers == Pieces::Glued)
                continue;
            if (!cap) {
                std::vector<double> sorted = least;
                std::sort(sorted.begin(), sorted.end());
                cap = std::max(1.0, (width() - (sum(least) - sorted.back())));
            }
            // No column narrower than its header's pieces and its numbers, which never break.
            std::vector<double> kept(columns, 0.0);
            widest(table.headers, bold, kept, headers, false);
            static const QRegularExpression letter(QStringLiteral("\\p{L}"));
            for (const QStringList &row : table.rows)
                for (std::size_t c = 0; c < columns && c < std::size_t(row.size()); ++c)
                    if (!row[qsizetype(c)].contains(letter))
                        kept[c] = std::max(kept[c], metrics.horizontalAdvance(row[qsizetype(c)]));
            kept = padded(kept, narrow);
            setting.wrapAnywhere.assign(columns, false);
            for (std::size_t c = 0; c < columns; ++c) {
                setting.wrapAnywhere[c] = least[c] > *cap;
                setting.widths[c] = std::max(kept[c], std::min(least[c], *cap));
            }
            setting.pad = narrow;
            setting.headers = headers;
            setting.cells = Pieces::Words;
            break;
        }
        return setting;
    }

    // The room between a table's columns.
    double padding(double points) const
    {
        return QFontMetricsF(reportFont(points), &m_writer).height() * 0.8;
    }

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
    bool m_painting;
    double m_y;
    int m_page = 0; // counted from 0
    int m_pagesInAll = 0;
    std::vector<ContentsEntry> m_headings;
};

// The scale of a map's texts that sets its smallest, 10 canvas pixels, at 7 points or more
// on the page when the map is drawn `acrossMm` wide; the map's fonts take whole pixels.
double legibleTextScale(const SiteMap &map, double acrossMm)
{
    const QSize size = siteMapCanvasSize(map);
    const double mmPerPixel = acrossMm / std::max(1, size.width());
    const double pixels = std::ceil(smallestPoints * 25.4 / 72.0 / mmPerPixel - 1e-9);
    return std::max(1.0, pixels / 10.0);
}

} // namespace

ReportMaps reportMaps(const ReportText &text, const SiteMap &site)
{
    ReportMaps maps;
    SiteMap map = site;
    // Converted once and shared: the PDF embeds a picture once for all the maps that draw it.
    map.background = map.background.convertToFormat(QImage::Format_RGB32);
    map.choice = text.mapChoice;
    map.limitsOf.reset();
    map.textScale = legibleTextScale(map, textWidthMm);
    map.buildingsComply = text.buildingsComply;
    maps.first = {map, text.mapCaption};
    if (text.limitsMapNorm) {
        SiteMap limits = map;
        limits.limitsOf = text.limitsMapNorm;
        maps.limits = ReportMap{limits, text.limitsMapCaption};
    }
    for (std::size_t i = 0; i < text.heightMaps.size(); ++i) {
        SiteMap small = map;
        small.choice = text.heightMaps[i];
        // Half the page's width: texts and markers larger to stay legible.
        small.textScale = legibleTextScale(small, gridCellMm);
        maps.heights.push_back({small, text.heightMapCaptions.value(qsizetype(i))});
    }
    return maps;
}

namespace {

// The report's pages, in order; measured or painted as `page` does.
void layOut(PageWriter &page, const ReportText &text, const ReportMaps &maps,
            std::span<const ReportFigure> figures, const std::vector<ContentsEntry> &contents)
{
    page.paragraph(text.title, reportFont(16, true), 2 * mm);
    for (const QString &line : text.heading)
        page.paragraph(line, reportFont(10), 0.5 * mm);
    page.skip(2 * mm);
    page.contents(contents, 2 * mm);
    // The site's data, notes above all, may be longer than the page: they go on.
    for (const QString &line : text.who)
        page.paragraph(line, reportFont(10), 0.5 * mm, PageWriter::Break::BetweenLines);
    page.skip(4 * mm);
    // The legend names the map's colours: never on the next page.
    page.map(maps.first, 2 * mm, page.legendHeight());
    page.legend(text.legend, 6 * mm);
    page.heading(QStringLiteral("Convenzioni"));
    page.paragraph(text.conventions, reportFont(9), 6 * mm);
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
    if (!text.buildings.rows.isEmpty()) {
        page.heading(QStringLiteral("Edifici"));
        page.table(text.buildings, 6 * mm);
    }
    if (!text.coordinates.rows.isEmpty()) {
        page.heading(QStringLiteral("Coordinate"));
        page.table(text.coordinates, 6 * mm);
    }
    if (!text.sections.rows.isEmpty()) {
        page.heading(QStringLiteral("Sezioni verticali"));
        page.table(text.sections, 6 * mm);
    }
    if (!text.compliance.isEmpty()) {
        page.heading(QStringLiteral("Verifica dei limiti"));
        for (const QString &line : text.compliance)
            page.paragraph(line, reportFont(9), 1.5 * mm);
        if (!text.complianceSentence.isEmpty())
            page.paragraph(text.complianceSentence, reportFont(10, true), 4 * mm);
        if (!text.buildingsSentence.isEmpty())
            page.paragraph(text.buildingsSentence, reportFont(10, true), 4 * mm);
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
        page.newPage();
        page.figureTitle(figure.caption);
        if (figure.paint)
            page.painted(figure.paint);
        else
            page.image(figure.picture);
    }
    page.finish();
}

} // namespace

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
                                         QMarginsF(marginMm, marginMm, marginMm, marginMm),
                                         QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer))
            return fail(QStringLiteral("la pagina non si può disegnare"));
        // Measured first: which headings there are, then on which pages they land with the
        // contents in place (the contents take a line per heading, whatever its page).
        PageWriter headings(writer, painter, false);
        layOut(headings, text, maps, figures, {});
        PageWriter measured(writer, painter, false);
        layOut(measured, text, maps, figures, headings.headings());
        PageWriter page(writer, painter, true);
        page.setPagesInAll(measured.pageCount() + 1);
        layOut(page, text, maps, figures, measured.headings());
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

std::vector<ReportFigure> antennaFigures(const Site &site)
{
    std::vector<ReportFigure> figures;
    const std::vector<AntennaSheet> sheets = antennaSheets(site);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        ReportFigure figure;
        figure.caption = QStringLiteral("Antenna %1").arg(i + 1);
        figure.paint = [sheet = sheets[i]](QPainter &painter, const QRectF &area) {
            paintAntennaSheet(painter, area, sheet);
        };
        figures.push_back(std::move(figure));
    }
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
    if (file.calibration && isCalibrated(file.metresPerPixel))
        map.reference = QPointF(file.calibration->refX, file.calibration->refY);
    std::vector<ReportFigure> figures;
    // The maps are the data; what the user drew by hand is shown too, as such, when the file
    // keeps it: a white page would say the user drew nothing.
    if (read.plan && read.canvas)
        figures.push_back({canvas, QStringLiteral("Il disegno della tela, come lasciato "
                                                  "dall'utente")});
    const std::vector<ReportFigure> sections = sectionFigures(file);
    figures.insert(figures.end(), sections.begin(), sections.end());
    const std::vector<ReportFigure> antennas = antennaFigures(file.site);
    figures.insert(figures.end(), antennas.begin(), antennas.end());
    return writeReportPdf(pdfPath, reportText(reportInputOf(file, siteName, QDate::currentDate())),
                          map, error, figures);
}

} // namespace ondaviva
