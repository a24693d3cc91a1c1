#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QString>

#include <vector>

namespace ondaviva::test {

// A vector drawing as an A4 landscape PDF (842 x 595 pt): one page per rectangle, each filled
// black, in points from the page's top-left corner.
inline bool writeRectanglesPdf(const QString &path, const std::vector<QRect> &rectangles)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72); // painter units are points
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    for (std::size_t i = 0; i < rectangles.size(); ++i) {
        if (i > 0)
            writer.newPage();
        painter.fillRect(rectangles[i], Qt::black);
    }
    return painter.end();
}

} // namespace ondaviva::test
