#pragma once

#include "report.h"

#include <QImage>
#include <QString>

namespace ondaviva {

// Writes the report as an A4 PDF: title and heading, the canvas across the page width with
// its pixels kept sharp, the legend of the levels, the tables of the sources and of the
// verification points (continued on further pages when long), and the method. False with a
// reason when the file cannot be written.
bool writeReportPdf(const QString &path, const ReportText &text, const QImage &canvas,
                    QString *error = nullptr);

} // namespace ondaviva
