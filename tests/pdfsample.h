#pragma once

#include <QByteArray>
#include <QList>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <vector>

namespace ondaviva::test {

// A vector drawing as an A4 landscape PDF (842 x 595 pt), or on pages of `points`: one page
// per rectangle, each filled black, in points from the page's top-left corner.
inline bool writeRectanglesPdf(const QString &path, const std::vector<QRect> &rectangles,
                               QSizeF points = {})
{
    QPdfWriter writer(path);
    if (points.isEmpty()) {
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageOrientation(QPageLayout::Landscape);
    } else {
        writer.setPageSize(QPageSize(points, QPageSize::Point));
    }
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

// A PDF written object by object, numbered from 1, with its cross-reference table; object 1 is
// the catalog.
inline QByteArray pdfOfObjects(const QList<QByteArray> &objects)
{
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// A stream object; compressed, its data is deflated.
inline QByteArray pdfStream(const QByteArray &data, const QByteArray &keys = {},
                            bool compressed = false)
{
    const QByteArray bytes = compressed ? qCompress(data, 9).mid(4) : data; // zlib, no length
    return "<< /Length " + QByteArray::number(bytes.size()) + keys +
           (compressed ? " /Filter /FlateDecode" : "") + " >>\nstream\n" + bytes + "\nendstream";
}

// A page tree whose only kid is the tree itself: a reader that follows it never ends.
inline QByteArray selfPointingPagesPdf()
{
    return pdfOfObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R] /Count 1 >>"});
}

// A page drawing a form that draws the next one `uses` times, `levels` deep: a few kilobytes
// whose drawing never ends (4 uses 20 levels deep are 4^19 rectangles).
inline QByteArray nestedFormsPdf(int levels = 20, int uses = 4)
{
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents 4 0 R "
        "/Resources << /XObject << /X 5 0 R >> >> >>",
        pdfStream("/X Do")};
    const QByteArray form = " /Type /XObject /Subtype /Form /BBox [0 0 842 595]";
    for (int level = 0; level < levels; ++level) {
        const int next = 5 + level + 1;
        objects.append(level + 1 < levels ? pdfStream(QByteArray("/X Do ").repeated(uses),
                                                      form + " /Resources << /XObject << /X " +
                                                          QByteArray::number(next) + " 0 R >> >>")
                                          : pdfStream("0 0 842 595 re f", form));
    }
    return pdfOfObjects(objects);
}

// A page whose content is one deflated stream of `rectangles` small rectangles, drawn
// `times` times over: a small file that unpacks to a huge content.
inline QByteArray hugeContentPdf(int rectangles = 100'000, int times = 200)
{
    QByteArray contents;
    for (int i = 0; i < times; ++i)
        contents += " 4 0 R";
    return pdfOfObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] /Contents [" + contents + " ] >>",
         pdfStream(QByteArray("0 0 1 1 re f\n").repeated(rectangles), {}, true)});
}

} // namespace ondaviva::test
