#pragma once

#include "model/report.h"
#include "surface/sitemap.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>
#include <span>
#include <vector>

class QPainter;

namespace ondaviva {

// A page of its own after the report's text: its caption, listed in the contents, over a
// picture fitted to the page's width, or over what `paint` draws in the rest of the page.
struct ReportFigure
{
    QImage picture;
    QString caption;
    std::function<void(QPainter &, const QRectF &area)> paint = {}; // set: instead of picture
};

// A map of the report, drawn from the data, and its caption.
struct ReportMap
{
    SiteMap map;
    QString caption;
};

// Every map a report draws: the first page's, a verified site's map of the limits, and with
// evaluation heights the plane's and the heights' own maps, small, six to a page.
struct ReportMaps
{
    ReportMap first;
    std::optional<ReportMap> limits;
    std::vector<ReportMap> heights;
};

// The maps of `text` over the background, site, levels and scale of `site` (whose choice and
// limits are set here), as writeReportPdf() draws them.
ReportMaps reportMaps(const ReportText &text, const SiteMap &site);

// Writes the report as an A4 PDF: title, heading, the contents (each heading and figure with
// its page) and the site's data (carried on to the next pages, line by line, when longer than
// the page), the first map across the page width with its caption and the legend of the
// levels, the conventions, the table of the sources, that of the verification points, that of the
// buildings' floors, where the site lies on the map when it is georeferenced, and that of the
// sections (each continued on further pages under its header when long), the verification of the
// limits with its map, the field per height with the heights' maps, the method, and then each
// figure on a page of its own. Every page ends with "Pagina N di M"; no text is set below 7 points.
// The maps are drawn from `site` (see sitemap.h), once. False with a reason when the file cannot be
// written.
bool writeReportPdf(const QString &path, const ReportText &text, const SiteMap &site,
                    QString *error = nullptr, std::span<const ReportFigure> figures = {});

// The report of a site file, dated today, written to pdfPath: refused (nothing written) when
// the name does not end in .pdf, names the site file itself (sitePath, empty when the work
// was never kept) or the file's canvas cannot be decoded. A file that keeps no canvas is
// reported on a white one.
// The maps are drawn from the site over the plan as opened (over the canvas when the site does
// not keep it); with the plan and the canvas, the canvas follows as a figure, then each of the
// site's sections, drawn from its data, on a page of its own, and then a page per antenna.
// The window and the command line both report through here, so that they show the same pages.
bool writeSiteReport(const QString &pdfPath, const SiteFile &file, const QString &sitePath,
                     QString *error = nullptr);

// A page per antenna the site uses, in the order of first use: "Antenna 1", ... with its
// name, file, figures from its cuts and a polar diagram of each cut.
std::vector<ReportFigure> antennaFigures(const Site &site);

// The figures of the site's sections, in their order: "Sezione verticale 1", ...
std::vector<ReportFigure> sectionFigures(const SiteFile &file);

} // namespace ondaviva
