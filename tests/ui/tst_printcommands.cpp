/*
 * Prints a small picture to a PDF through printPicture, then searches the raw bytes of the written
 * file for the PDF header and an image object.
 */
#include "tests/testutils.h"
#include "ui/commands/printcommands.h"

#include <QPrinter>
#include <QtTest>

using namespace ondaviva;

class TestPrintCommand : public QObject
{
    Q_OBJECT
private slots:
    void printsIntoPdf();
};

void TestPrintCommand::printsIntoPdf()
{
    QImage sample(64, 48, QImage::Format_RGB32);
    sample.fill(Qt::white);
    // Half of each side, 32 of 64 by 24 of 48 pixels, turns black, so the sample is not one flat
    // colour.
    for (int x = 0; x < 32; ++x)
        for (int y = 0; y < 24; ++y)
            sample.setPixelColor(x, y, Qt::black);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("out.pdf"));
    QVERIFY(printPicture(printer, sample));
    const QByteArray pdf = test::readBytes(dir.filePath("out.pdf"));
    QVERIFY(pdf.startsWith("%PDF"));
    QVERIFY(pdf.contains("/Image")); // the picture is on the page
}

QTEST_MAIN(TestPrintCommand)
#include "tst_printcommands.moc"
