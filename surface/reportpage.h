#pragma once

#include "report.h"
#include "sitemap.h"

#include <QImage>
#include <QString>

#include <span>

namespace ondaviva {

// Writes the report as an A4 PDF: title and heading, the canvas across the page width with
// its pixels kept sharp, the legend of the levels, the tables of the sources and of the
// verification points (continued on further pages when long), and the method. False with a
// reason when the file cannot be written.
// A picture that follows the report's text on a page of its own, with its caption.
struct ReportFigure
{
    QImage picture;
    QString caption;
};

// The first page's map is drawn from `map` (see sitemap.h); the canvas as the user drew it may
// follow among the figures.
bool writeReportPdf(const QString &path, const ReportText &text, const SiteMap &map,
                    QString *error = nullptr, std::span<const ReportFigure> figures = {});

// The report of a site file, dated today, written to pdfPath: refused (nothing written) when
// the name does not end in .pdf, names the site file itself (sitePath, empty when the work
// was never kept) or the file's canvas cannot be decoded. A file that keeps no canvas is
// reported on a white one.
// The map is drawn from the site over the plan as opened (over the canvas when the site does
// not keep it); with the plan, the canvas follows as a figure. With evaluation heights the
// envelope's map follows, and then each of `sections` (vertical sections made in the window)
// on a page of its own.
bool writeSiteReport(const QString &pdfPath, const SiteFile &file, const QString &sitePath,
                     QString *error = nullptr, std::span<const QImage> sections = {});

} // namespace ondaviva
