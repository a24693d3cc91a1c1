// Every file the user asks for that cannot be written says why, in Italian, and leaves the file
// that was there whole: the site (Salva sito), the PDF report, a picture, a section's PNG and
// the settings, each on a disk that is full or fills during the write, with a folder in the
// file's place, with a name too long and in a folder that cannot be written.
//
// The full disk is a small tmpfs of the test's own, which only root can mount: those rows are
// skipped elsewhere.

#include "model/filebytes.h"
#include "surface/reportpage.h"
#include "surface/sitecanvas.h"
#include "tests/smalldisk.h"
#include "tests/ui/windowfixture.h"
#include "ui/sezione.h"
#include "workfiles/planfiles.h"
#include "workfiles/settings.h"

#include <QDir>
#include <QRandomGenerator>
#include <QtTest>

using namespace ondaviva;

namespace {

// A white canvas with a block of noise: its PNG is tens of kilobytes, more than a nearly full
// disk has left.
QImage noisyCanvas()
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QRandomGenerator noise(7);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 200; ++x)
            image.setPixel(x, y, noise.generate() | 0xff000000u);
    return image;
}

// The settings before: another key long enough that the new file outgrows a nearly full disk.
QByteArray oldSettings()
{
    return "[altro]\nnota=" + QByteArray(10000, 'n') + "\n\n[livelli]\nvalori=20 6 4 3\n";
}

} // namespace

class TestFailedWrites : public QObject
{
    Q_OBJECT
private slots:
    void cleanup();
    void causeNamedOldFileWhole_data();
    void causeNamedOldFileWhole();

private:
    // Writes target with the program's command of that kind; what the user is told, empty
    // when it was written.
    QString write(const QString &kind, const QString &home, const QString &target);

    QString m_readOnly; // a folder to make writable again
};

void TestFailedWrites::cleanup()
{
    if (!m_readOnly.isEmpty())
        test::makeWritable(m_readOnly);
    m_readOnly.clear();
    qunsetenv("ONDAVIVA_HOME");
}

void TestFailedWrites::causeNamedOldFileWhole_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("trouble");
    QTest::addColumn<QString>("reason");
    const std::pair<const char *, const char *> troubles[] = {
        {"disk full", "lo spazio sul disco è finito"},
        {"disk fills during the write", "lo spazio sul disco è finito"},
        {"folder in its place", "al suo posto c'è una cartella"},
        {"name too long", "il nome è troppo lungo per il disco"},
        {"read-only folder", "permesso negato: nella cartella non si può scrivere"}};
    for (const char *kind : {"site", "report", "picture", "section", "settings"})
        for (const auto &[trouble, reason] : troubles)
            QTest::addRow("%s, %s", kind, trouble)
                << QString::fromLatin1(kind) << QString::fromLatin1(trouble)
                << QString::fromUtf8(reason);
}

QString TestFailedWrites::write(const QString &kind, const QString &home, const QString &target)
{
    if (kind == "settings") {
        qputenv("ONDAVIVA_HOME", QFile::encodeName(home));
        QString reason;
        return saveLevels({30.0f, 12.5f, 2.0f, 1.0f}, &reason) ? QString() : reason;
    }
    QString error;
    if (kind == "report") {
        SiteFile site;
        site.metresPerPixel = 0.5f;
        site.canvasPng = canvasPng(noisyCanvas());
        return writeSiteReport(target, site, QString(), &error) ? QString() : error;
    }
    if (kind == "picture")
        return savePicture(noisyCanvas(), target, &error) ? QString() : error;
    if (kind == "section") {
        test::FakePrompts prompts;
        prompts.fileAnswers = {target};
        Sezione section(prompts, noisyCanvas(), QStringLiteral("Sezione"));
        section.save();
        return prompts.asked.last().kind == "message" ? prompts.asked.last().text : QString();
    }
    test::WindowFixture f;
    f.plan().setBackground(noisyCanvas());
    f.prompts->fileAnswers = {target};
    f.window->msalvasitoClick();
    return f.prompts->asked.last().kind == "message" ? f.prompts->asked.last().text : QString();
}

void TestFailedWrites::causeNamedOldFileWhole()
{
    QFETCH(QString, kind);
    QFETCH(QString, trouble);
    QFETCH(QString, reason);
    const bool needsDisk = trouble.startsWith("disk");
    test::SmallDisk disk;
    QTemporaryDir plain;
    if (needsDisk && !disk.isValid())
        QSKIP("a small disk of its own needs root");
    QString home = disk.isValid() ? disk.path() : plain.path();
    const QString longName = QString(300, QLatin1Char('a'));
    if (kind == "settings" && trouble == "name too long")
        home += "/" + longName;
    const QString folder = QDir(home).filePath(kind == "settings" ? "prog" : "Elaborati");
    const QString name = kind == "site"      ? "Tetto.ondaviva"
                         : kind == "report"  ? "Relazione.pdf"
                         : kind == "picture" ? "Pianta.png"
                         : kind == "section" ? "Sezione_1.png"
                                             : "impostazioni.ini";
    const QString target = QDir(folder).filePath(trouble == "name too long" && kind != "settings"
                                                     ? longName + name.mid(name.indexOf('.'))
                                                     : name);
    const QByteArray old = kind == "settings" ? oldSettings() : QByteArray(3000, 'v');
    if (trouble != "name too long") {
        QVERIFY(QDir().mkpath(folder));
        if (trouble == "folder in its place")
            QVERIFY(QDir().mkpath(target));
        else
            QVERIFY(test::writeBytes(target, old));
    }
    if (trouble == "disk full")
        QVERIFY(disk.fill());
    else if (trouble == "disk fills during the write")
        QVERIFY(disk.fill(4096));
    if (trouble == "read-only folder") {
        m_readOnly = folder;
        if (!test::makeReadOnly(folder))
            QSKIP("no folder can be made read-only here");
    }

    const QString said = write(kind, home, target);
    cleanup();

    QVERIFY2(said.contains(reason), qPrintable(said));
    for (const char *foreign : {"Unknown error", "Errore sconosciuto", "File name too long",
                                "No space left", "Permission denied", "Is a directory"})
        QVERIFY2(!said.contains(QLatin1String(foreign)), qPrintable(said));
    if (trouble == "folder in its place")
        QVERIFY(QDir(target).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    else if (trouble != "name too long")
        QCOMPARE(test::readBytes(target), old);
    // Nothing is left beside it.
    if (QFileInfo(folder).isDir())
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                 trouble == "name too long" || trouble == "folder in its place"
                     ? QStringList()
                     : QStringList{name});
}

QTEST_MAIN(TestFailedWrites)
#include "tst_failedwrites.moc"
