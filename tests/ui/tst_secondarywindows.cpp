/*
 * Opens the antenna picture, licence and about windows over a bare main widget and checks what
 * they show, when they refuse to open and how they close. Qt Test runs init() before each test or
 * data row and cleanup() after it, so every run has its own installation folder, canvas, document
 * and command context. Most tests pass a QPointer to the function that opens a window and then
 * read it: null means that nothing opened or that the window has been deleted, and an unchanged
 * address means that the open window was used again. Messages go to a fake that records them,
 * which lets a test tell a silent refusal from a spoken one.
 */
#include "model/worksheet.h"
#include "surface/canvas.h"
#include "tests/testutils.h"
#include "tests/ui/fakeprompts.h"
#include "ui/commands/commandcontext.h"
#include "ui/frmabout.h"
#include "ui/infoant.h"
#include "ui/licenza.h"
#include "ui/texts.h"
#include "work/document.h"
#include "workfiles/installpaths.h"
#include "workfiles/registry.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

#include <memory>

using namespace ondaviva;

namespace {

const QString noAntenna = QStringLiteral("Bisogna aprire prima un file antenna (*.ant)");

// A picture larger than the window's picture box, one colour with a marked top-left
// pixel, written as the antenna picture `name`.inf whatever its format.
QImage writePicture(const QString &path, QRgb colour)
{
    // 800 x 500 exceeds the 667 x 438 picture box both ways, so a scaled or centred picture would
    // not show the same pixels as an unscaled one placed at the top left.
    QImage image(800, 500, QImage::Format_RGB32);
    image.fill(colour);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    // The last pixel that a 667 x 438 box shows when the picture starts at its top-left corner:
    // 667 - 1 and 438 - 1.
    image.setPixel(666, 437, qRgb(4, 5, 6));
    // The format is named because the .inf ending tells Qt nothing about it. PNG is lossless, so
    // the marked pixels can be compared exactly after loading.
    image.save(path, "PNG");
    return image;
}

} // namespace

class TestSecondaryWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void infoantNeedsAnAntenna();
    void infoantShowsThePictureUnscaled();
    void infoantFollowsTheLoadedAntenna();
    void infoantOpensNothing_data();
    void infoantOpensNothing();
    void infoantWithoutHandOffFolder();

    void licenceShownAsPlainText_data();
    void licenceShownAsPlainText();
    void licenceMissing();
    void licenceIsASingleInstance();

    void aboutBox_data();
    void aboutBox();
    void aboutTexts();
    void aboutClosesWithOkAndEscape_data();
    void aboutClosesWithOkAndEscape();
    void systemInformation_data();
    void systemInformation();

private:
    // The name goes into the path as it is, with no check, so callers pass plain file names;
    // pictures for names with folders in them are written through m_install->path() instead.
    QString antennaPicture(const QString &name) const
    {
        return hostPath(QString::fromLatin1(paths::antennaPictureStart) + name + ".inf");
    }
    // A null and an empty QByteArray compare equal, so a test can compare with QByteArray() to say
    // that no name was handed off.
    QByteArray handOffBytes() const
    {
        return test::readBytes(hostPath(QString::fromLatin1(paths::handOffFileRead)));
    }

    std::unique_ptr<test::TemporaryInstallation> m_install;
    std::unique_ptr<QWidget> m_main;
    std::unique_ptr<Canvas> m_plan;
    // The one fixture object that is not made anew for each test; init() empties its record
    // instead.
    test::FakePrompts m_prompts;
    std::unique_ptr<Document> m_document;
    // Refers to the document rather than to a copy of its worksheet: tests set antennaName after
    // init() has built the context, and minfoantClick() sees the new name.
    std::unique_ptr<CommandContext> m_context;
};

// Builds from the bottom up: the installation folder first, then the main widget and the canvas,
// then the document on that canvas, and last the context that ties them together. If the QVERIFY
// fails, Qt Test skips the test function.
void TestSecondaryWindows::init()
{
    m_install = std::make_unique<test::TemporaryInstallation>();
    QVERIFY(prepareInstallation());
    m_main = std::make_unique<QWidget>();
    // A plain icon of a known size and colour, which aboutTexts() looks for again in the about
    // box.
    QPixmap icon(32, 32);
    icon.fill(QColor(0, 128, 255));
    m_main->setWindowIcon(QIcon(icon));
    m_plan = std::make_unique<Canvas>(QSize(640, 480), QColor(Qt::white), true);
    // Without this, messages from the test or data row before would be counted in this one.
    m_prompts.asked.clear();
    m_document = std::make_unique<Document>(*m_plan);
    // Reports success without writing anything, so no test here depends on a snapshot file.
    m_document->setSnapshotWriter([](const Canvas &) { return true; });
    m_context = std::make_unique<CommandContext>(
        CommandContext{*m_document, *m_plan, m_prompts, m_main.get(), [](const QString &) {}});
}

void TestSecondaryWindows::cleanup()
{
    // The reverse of building: the context goes before the document it refers to, and the document
    // before its canvas. The installation folder goes last, when no window or document is left
    // that could use its files.
    m_context.reset();
    m_document.reset();
    m_main.reset(); // closes the windows it holds
    m_plan.reset();
    m_install.reset();
}

// The document from init() has no antenna name, so the click must give one critical message, open
// no window and leave the hand-off file without a name.
void TestSecondaryWindows::infoantNeedsAnAntenna()
{
    QPointer<Infoant> window;
    minfoantClick(*m_context, window);
    QVERIFY(window.isNull());
    QCOMPARE(m_prompts.asked.size(), 1);
    QCOMPARE(m_prompts.asked[0].kind, QStringLiteral("message"));
    QCOMPARE(m_prompts.asked[0].icon, Prompts::Icon::Critical);
    QCOMPARE(m_prompts.asked[0].title, QStringLiteral("Attenzione"));
    QCOMPARE(m_prompts.asked[0].text, noAntenna);
    QCOMPARE(handOffBytes(), QByteArray());
}

void TestSecondaryWindows::infoantShowsThePictureUnscaled()
{
    // The double space and the accented letter show that the name reaches the picture's path, the
    // hand-off file and the window unchanged, neither trimmed nor simplified.
    const QString name = QStringLiteral("Pannello  17 dBi è");
    const QImage picture = writePicture(antennaPicture(name), qRgb(200, 0, 0));
    m_document->ws().antennaName = name;
    QPointer<Infoant> window;
    minfoantClick(*m_context, window);

    QVERIFY(!window.isNull());
    // The hand-off file holds one line: the name in double quotes, in the system's 8-bit encoding,
    // ended by CR LF.
    QCOMPARE(handOffBytes(), "\"" + name.toLocal8Bit() + "\"\r\n");
    QCOMPARE(window->antennaName(), name);
    QVERIFY(window->isVisible());
    // It is a top-level window although it has a parent; the parent owns it, so deleting the main
    // widget deletes it too.
    QVERIFY(window->isWindow());
    QCOMPARE(window->parentWidget(), m_main.get());
    QCOMPARE(window->objectName(), QStringLiteral("infoant"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Informazioni antenna"));
    QCOMPARE(window->size(), QSize(691, 506));
    QVERIFY(m_prompts.asked.isEmpty());

    auto *box = window->findChild<QLabel *>(QStringLiteral("Picture1"));
    QVERIFY(box);
    QCOMPARE(box->geometry(), QRect(12, 10, 667, 438));
    // The label keeps the whole 800 x 500 picture and merely shows as much as fits. Had it been
    // scaled to the box, this size would be 667 x 438 or less.
    QCOMPARE(box->pixmap().size(), picture.size());
    const QImage shown = box->grab().toImage();
    // grab() gives device pixels, so this size and the pixel positions below hold at a display
    // scale of 1.
    QCOMPARE(shown.size(), QSize(667, 438));
    QCOMPARE(shown.pixel(0, 0), picture.pixel(0, 0));
    QCOMPARE(shown.pixel(666, 437), picture.pixel(666, 437));

    auto *ok = window->findChild<QPushButton *>(QStringLiteral("Indietro"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(315, 468, 70, 32));
    ok->click();
    // The window may be deleted only once control is back in the event loop, after click() has
    // returned. QTRY_VERIFY keeps events running until the pointer is null or the time is up.
    QTRY_VERIFY(window.isNull());
}

void TestSecondaryWindows::infoantFollowsTheLoadedAntenna()
{
    writePicture(antennaPicture(QStringLiteral("Antenna A")), qRgb(200, 0, 0));
    writePicture(antennaPicture(QStringLiteral("Antenna B")), qRgb(0, 0, 200));
    // Pixel (50, 50) is inside the box and away from the two marked pixels, so it has the fill
    // colour that tells A's picture from B's.
    auto shownColour = [](Infoant *w) {
        return w->findChild<QLabel *>(QStringLiteral("Picture1"))->grab().toImage().pixel(50, 50);
    };

    QPointer<Infoant> window;
    m_document->ws().antennaName = QStringLiteral("Antenna A");
    minfoantClick(*m_context, window);
    QVERIFY(!window.isNull());
    // A plain copy of the address, since `window` itself would follow if the second click made
    // another window.
    Infoant *first = window;

    m_document->ws().antennaName = QStringLiteral("Antenna B");
    minfoantClick(*m_context, window);
    QCOMPARE(window.data(), first); // the same window, now showing the antenna loaded now
    // The second name replaces the first in the hand-off file; it is not added after it.
    QCOMPARE(handOffBytes(), "\"Antenna B\"\r\n"_qba);
    QCOMPARE(window->antennaName(), QStringLiteral("Antenna B"));
    QCOMPARE(shownColour(window), qRgb(0, 0, 200));

    // An antenna without a picture closes the window rather than leave B's picture shown.
    m_document->ws().antennaName = QStringLiteral("Antenna C");
    minfoantClick(*m_context, window);
    QTRY_VERIFY(window.isNull());
}

// Names for which no window may open. Where pictureAt is given, a valid picture is put there
// first, so that a refusal must come from the name and not from a missing file.
void TestSecondaryWindows::infoantOpensNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pictureAt"); // relative to the installation root; empty: none

    // Each of these names reaches a real picture outside the antenna folder.
    QTest::newRow("parent folder") << "../temp/outside"
                                   << "temp/outside.inf";
    QTest::newRow("backslash parent") << R"(..\temp\outside)"
                                      << "temp/outside.inf";
    // The picture lies below the antenna folder, yet a name with a folder in it is refused all the
    // same.
    QTest::newRow("subfolder") << "sub/inside"
                               << "antenne/sub/inside.inf";
    // This picture is in the antenna folder itself and the name has no separator: two dots in a
    // row are enough for a refusal.
    QTest::newRow("two dots") << "a..b"
                              << "antenne/a..b.inf";
    QTest::newRow("missing picture") << "Missing"
                                     << "";
    // infoantOpensNothing() writes Broken.inf for every row, with text in place of image data: the
    // file is found but cannot be loaded as a picture.
    QTest::newRow("not a picture") << "Broken"
                                   << "";
}

void TestSecondaryWindows::infoantOpensNothing()
{
    QFETCH(QString, name);
    QFETCH(QString, pictureAt);
    if (!pictureAt.isEmpty()) {
        // QImage::save() makes no folders, and a row such as "sub/inside" needs one that may not
        // be there yet.
        QDir(m_install->root()).mkpath(QFileInfo(m_install->path(pictureAt)).path());
        writePicture(m_install->path(pictureAt), qRgb(0, 200, 0));
    }
    QVERIFY(test::writeBytes(antennaPicture(QStringLiteral("Broken")), "not an image"));

    m_document->ws().antennaName = name;
    QPointer<Infoant> window;
    minfoantClick(*m_context, window);
    QVERIFY(window.isNull());
    // A null pointer alone would not rule out a window that was made, never handed back and left
    // under the main widget.
    QVERIFY(m_main->findChildren<Infoant *>().isEmpty());
    // These refusals are silent, unlike the click without an antenna, which gives a message.
    QVERIFY(m_prompts.asked.isEmpty());
}

// The picture is good and the name is plain, so the missing temp folder is what keeps the window
// shut, again without a message.
void TestSecondaryWindows::infoantWithoutHandOffFolder()
{
    writePicture(antennaPicture(QStringLiteral("Antenna A")), qRgb(200, 0, 0));
    QVERIFY(QDir(m_install->path(QStringLiteral("temp"))).removeRecursively());
    m_document->ws().antennaName = QStringLiteral("Antenna A");
    QPointer<Infoant> window;
    minfoantClick(*m_context, window);
    QVERIFY(window.isNull());
    QVERIFY(m_prompts.asked.isEmpty());
}

// Pairs of file bytes and the text expected in the view. They fix two rules: markup is shown
// letter for letter, and the encoding is worked out from the bytes.
void TestSecondaryWindows::licenceShownAsPlainText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("shown");

    QTest::newRow("markup") << "<b>Licenza</b> &amp; <i>uso</i>\n<p>fine</p>"_qba
                            << QStringLiteral("<b>Licenza</b> &amp; <i>uso</i>\n<p>fine</p>");
    QTest::newRow("rich text format")
        << R"({\rtf1 \b testo\b0 })"_qba << QStringLiteral(R"({\rtf1 \b testo\b0 })");
    // CR LF in the file becomes a single line feed in the view, and the accented letters are read
    // as UTF-8.
    QTest::newRow("UTF-8 with CR LF")
        << "perché\r\nè così\r\n"_qba << QStringLiteral("perché\nè così\n");
    // A lone 0xE9 at the end is not valid UTF-8, so the bytes have to be read in a one-byte
    // encoding, where it is é.
    QTest::newRow("Latin-1") << "perch\xe9"_qba << QStringLiteral("perché");
    // Older files come from Windows: its code page, not Latin-1, gives 0x80 ... 0x9F.
    QTest::newRow("Windows-1252 quotes and euro")
        << "\x93uso\x94 \x80 5"_qba << QStringLiteral("\u201Cuso\u201D \u20AC 5");
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBFtesto"_qba << QStringLiteral("testo");
    // An empty file still opens the window, with no text; licenceMissing() covers the file that is
    // not there, where no window opens.
    QTest::newRow("empty") << QByteArray() << QString();
}

void TestSecondaryWindows::licenceShownAsPlainText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, shown);
    QVERIFY(test::writeBytes(hostPath(QString::fromLatin1(paths::licenceFile)), bytes));
    QPointer<Licenza> window;
    mlicenzaClick(m_main.get(), window);
    QVERIFY(!window.isNull());
    QVERIFY(window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("licenza"));
    QCOMPARE(window->size(), QSize(413, 320));
    QCOMPARE(window->parentWidget(), m_main.get());
    auto *view = window->findChild<QTextEdit *>(QStringLiteral("licenza"));
    QVERIFY(view);
    QCOMPARE(view->geometry(), QRect(17, 17, 373, 253));
    // toPlainText() returns what is left after any markup has been interpreted, so tags that come
    // back whole prove that the view took the bytes as plain text.
    QCOMPARE(view->toPlainText(), shown);
    auto *ok = window->findChild<QPushButton *>(QStringLiteral("Indietro"));
    QVERIFY(ok);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(ok->geometry(), QRect(170, 283, 66, 32));
}

void TestSecondaryWindows::licenceMissing()
{
    // remove() fails on a file that does not exist, so this line also checks that a fresh
    // installation comes with a licence file.
    QVERIFY(QFile::remove(hostPath(QString::fromLatin1(paths::licenceFile))));
    QPointer<Licenza> window;
    mlicenzaClick(m_main.get(), window);
    QVERIFY(window.isNull());
    QVERIFY(m_main->findChildren<Licenza *>().isEmpty());
}

// While the window is open, another click keeps both the window and its text. Once it has been
// closed, the next click makes a new window, which reads the file again: "prima" stays until then,
// and "seconda" follows.
void TestSecondaryWindows::licenceIsASingleInstance()
{
    const QString file = hostPath(QString::fromLatin1(paths::licenceFile));
    QVERIFY(test::writeBytes(file, "prima"));
    QPointer<Licenza> window;
    mlicenzaClick(m_main.get(), window);
    Licenza *first = window;
    QVERIFY(first);

    // Shown again: brought to the front, not loaded again.
    QVERIFY(test::writeBytes(file, "seconda"));
    mlicenzaClick(m_main.get(), window);
    QCOMPARE(window.data(), first);
    // Captures the QPointer by reference, so it reads whichever window is open at the time of the
    // call; it must not be called while the pointer is null.
    auto text = [&] { return window->findChild<QTextEdit *>()->toPlainText(); };
    QCOMPARE(text(), QStringLiteral("prima"));

    window->findChild<QPushButton *>(QStringLiteral("Indietro"))->click();
    QTRY_VERIFY(window.isNull());
    mlicenzaClick(m_main.get(), window);
    QVERIFY(!window.isNull());
    QCOMPARE(text(), QStringLiteral("seconda"));
}

// One row for each control: object name, place in the window and text. An empty text marks a label
// that shows a picture.
void TestSecondaryWindows::aboutBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("text");

    QTest::newRow("picIcon") << "picIcon" << QRect(16, 16, 36, 36) << "";
    QTest::newRow("lblTitle") << "lblTitle" << QRect(70, 16, 259, 32) << "ONDAVIVA.EXE";
    QTest::newRow("lblVersion") << "lblVersion" << QRect(70, 52, 259, 15)
                                << "Versione preliminare 1.0.0   6-2001";
    QTest::newRow("Picture1") << "Picture1" << QRect(16, 165, 169, 75) << "";
    QTest::newRow("cmdOK") << "cmdOK" << QRect(283, 156, 84, 23) << "OK";
    QTest::newRow("cmdSysInfo") << "cmdSysInfo" << QRect(284, 192, 83, 23) << "&System Info...";
}

void TestSecondaryWindows::aboutBox()
{
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, text);
    QPointer<FrmAbout> window;
    mabautClick(m_main.get(), window);
    QVERIFY(!window.isNull());
    auto *control = window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), place);
    if (auto *label = qobject_cast<QLabel *>(control)) {
        QCOMPARE(label->text(), text);
        if (text.isEmpty())
            QVERIFY(!label->pixmap().isNull());
    } else {
        // Whatever is not a label is taken for a push button. A row naming any other kind of
        // widget would make this cast null and crash the test.
        QCOMPARE(qobject_cast<QPushButton *>(control)->text(), text);
    }
}

void TestSecondaryWindows::aboutTexts()
{
    QPointer<FrmAbout> window;
    mabautClick(m_main.get(), window);
    QVERIFY(!window.isNull());
    QVERIFY(window->isVisible());
    QVERIFY(!window->isModal());
    QCOMPARE(window->parentWidget(), m_main.get());
    QCOMPARE(window->windowTitle(), QStringLiteral("Informazioni su ONDAVIVA.EXE"));
    QCOMPARE(window->size(), QSize(399, 246));
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    const QString description = window->findChild<QLabel *>("lblDescription")->text();
    QVERIFY2(description.startsWith(QStringLiteral("Software sviluppato da  \"")),
             qPrintable(description));
    QVERIFY2(description.endsWith(QStringLiteral("\"           Maggiori informazioni sul sito ") +
                                  texts::website),
             qPrintable(description));
    // As the default button of the dialog, it is also pressed by Enter.
    QVERIFY(window->findChild<QPushButton *>("cmdOK")->isDefault());
    // The main window's icon.
    const QImage icon = window->findChild<QLabel *>("picIcon")->pixmap().toImage();
    QCOMPARE(icon.size(), QSize(32, 32));
    // The centre pixel has the colour that init() gave to the main widget's icon, so the picture
    // was taken from the parent window.
    QCOMPARE(icon.pixel(16, 16), qRgb(0, 128, 255));

    FrmAbout *first = window;
    mabautClick(m_main.get(), window);
    QCOMPARE(window.data(), first);
}

void TestSecondaryWindows::aboutClosesWithOkAndEscape_data()
{
    QTest::addColumn<bool>("escape");
    QTest::newRow("OK") << false;
    QTest::newRow("Esc") << true;
}

void TestSecondaryWindows::aboutClosesWithOkAndEscape()
{
    QFETCH(bool, escape);
    QPointer<FrmAbout> window;
    mabautClick(m_main.get(), window);
    QVERIFY(!window.isNull());
    if (escape)
        QTest::keyClick(window, Qt::Key_Escape);
    else
        window->findChild<QPushButton *>("cmdOK")->click();
    // Both ways out must delete the window, not just hide it: a hidden window would leave the
    // pointer set.
    QTRY_VERIFY(window.isNull());
}

// Each row gives the registry file's content and whether the program start is faked, then the path
// expected to be started and whether the notice must appear.
void TestSecondaryWindows::systemInformation_data()
{
    QTest::addColumn<QByteArray>("registryFile"); // empty: no file
    QTest::addColumn<bool>("fakeStart");
    QTest::addColumn<QString>("started");
    QTest::addColumn<bool>("notice");

    QTest::newRow("program found") << "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                                      "PATH=/opt/sysinfo/run\n"_qba
                                   << true << "/opt/sysinfo/run" << false;
    // The real start of a program that is not there.
    QTest::newRow("program missing") << "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                                        "PATH=/nonexistent/ondaviva-sysinfo\n"_qba
                                     << false << "" << true;
    // The fake start would record a path and succeed, so an empty list together with the notice
    // shows that no start was tried.
    QTest::newRow("no registry file") << QByteArray() << true << "" << true;
    // PATH is there but holds a number, not text, and the result is the same notice as for a
    // missing value.
    QTest::newRow("value of another kind") << "[SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n"
                                              "PATH=dword:00000001\n"_qba
                                           << false << "" << true;
}

void TestSecondaryWindows::systemInformation()
{
    QFETCH(QByteArray, registryFile);
    QFETCH(bool, fakeStart);
    QFETCH(QString, started);
    QFETCH(bool, notice);
    const QString file = hostPath(QString::fromLatin1(paths::registryFile));
    if (!registryFile.isEmpty())
        QVERIFY(test::writeBytes(file, registryFile));

    QStringList starts;
    // The real start stays in place unless the row asks for the fake. It records nothing in
    // `starts`, so in those rows the notice is what tells the outcome.
    ProgramStarter start = startProgram;
    if (fakeStart) {
        start = [&](const QString &path) {
            starts << path;
            return true;
        };
    }
    QStringList notices;
    QList<QWidget *> noticeParents;
    // Built directly, not through mabautClick(), so that the test can hand in its own registry
    // file, program start and notice.
    auto *about = new FrmAbout(m_main.get(), std::make_unique<IniRegistry>(file), start,
                               [&](QWidget *parent, const QString &text) {
                                   noticeParents << parent;
                                   notices << text;
                               });
    about->findChild<QPushButton *>(QStringLiteral("cmdSysInfo"))->click();
    QCOMPARE(starts, started.isEmpty() ? QStringList() : QStringList{started});
    QCOMPARE(notices, notice ? QStringList{QStringLiteral(
                                   "Le informazioni sul sistema non sono attualmente disponibili.")}
                             : QStringList());
    // The notice must belong to the about box, not to the main window behind it.
    for (QWidget *parent : noticeParents)
        QCOMPARE(parent, about);
    // Deleted here because its callbacks refer to this function's local lists; left to its parent,
    // it would live on until cleanup(), after those lists are gone.
    delete about;
}

QTEST_MAIN(TestSecondaryWindows)
#include "tst_secondarywindows.moc"
