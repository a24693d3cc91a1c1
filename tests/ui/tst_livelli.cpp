// The field levels: the dialog, and everything in the window that shows a level.

#include "model/sitefile.h"
#include "tests/circlesite.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/sitecommands.h"
#include "ui/livelli.h"
#include "ui/sessionguard.h"
#include "ui/texts.h"
#include "workfiles/settings.h"

#include <QAction>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include <cmath>

using namespace ondaviva;

namespace {

const QStringList dpcmCaptions{"20V/m", "6 V/m", "4 V/m", "3 V/m"};
const QStringList lawCaptions{"20V/m", "15 V/m", "6 V/m", "3 V/m"};

// Picks a choice in the levels dialog, types into its boxes when given, and presses OK.
std::function<void(QDialog &)> pick(const QString &choice, const QStringList &typed = {})
{
    return [choice, typed](QDialog &dialog) {
        dialog.findChild<QRadioButton *>(choice)->setChecked(true);
        for (qsizetype i = 0; i < typed.size(); ++i)
            dialog.findChild<QLineEdit *>(QString("livello%1").arg(i + 1))->setText(typed[i]);
        dialog.accept();
    };
}

} // namespace

class TestLevelsDialog : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void dialogShowsTheChoices();
    void customSetRefusedKeepsTheDialogOpen();
    void freshInstallationUsesTheDefaultSet();
    void lawSetDrivesCaptionsAndLobes();
    void cancelChangesNothing();
    void changeUndoneByAnnulla();
    void choiceSurvivesARestart();
    void levelsKeptWholeOrNotAtAll();
    void boxesFollowAChangeAfterALobe();
    void totalFieldUsesTheLevels();
    void legendShowsTheLevels();

private:
    QStringList captions() const
    {
        return {f->text("Label18"), f->text("Label19"), f->text("Label20"), f->text("Label21")};
    }
    std::unique_ptr<test::WindowFixture> f;
};

void TestLevelsDialog::dialogShowsTheChoices()
{
    test::FakePrompts prompts;
    Livelli dialog(prompts, dpcm2003Levels);
    QCOMPARE(dialog.windowTitle(), QString("Livelli di campo"));
    auto *dpcm = dialog.findChild<QRadioButton *>("dpcm2003");
    auto *law = dialog.findChild<QRadioButton *>("legge2023");
    auto *custom = dialog.findChild<QRadioButton *>("personalizzati");
    QCOMPARE(dpcm->text(), QString("DPCM 8 luglio 2003: 20, 6, 4, 3 V/m"));
    QCOMPARE(law->text(), QString("Legge 214/2023: 20, 15, 6, 3 V/m"));
    QCOMPARE(custom->text(), QString("Personalizzati"));
    QVERIFY(dpcm->isChecked());
    auto box = [&dialog](int i) {
        return dialog.findChild<QLineEdit *>(QString("livello%1").arg(i));
    };
    QVERIFY(!box(1)->isEnabled());
    QCOMPARE(box(4)->text(), QString("3"));
    law->setChecked(true);
    QCOMPARE(box(2)->text(), QString("15"));
    custom->setChecked(true);
    QVERIFY(box(2)->isEnabled());
    QCOMPARE(box(2)->text(), QString("15")); // a starting point for the user's own

    // A custom set opens on "Personalizzati" with its values.
    Livelli again(prompts, {50.0f, 10.0f, 1.0f, 0.5f});
    QVERIFY(again.findChild<QRadioButton *>("personalizzati")->isChecked());
    QCOMPARE(again.findChild<QLineEdit *>("livello4")->text(), QString("0.5"));
}

void TestLevelsDialog::customSetRefusedKeepsTheDialogOpen()
{
    test::FakePrompts prompts;
    Livelli dialog(prompts, dpcm2003Levels);
    dialog.findChild<QRadioButton *>("personalizzati")->setChecked(true);
    const QStringList typed{"20", "15", "15", "3"};
    for (int i = 0; i < 4; ++i)
        dialog.findChild<QLineEdit *>(QString("livello%1").arg(i + 1))->setText(typed[i]);
    dialog.setResult(QDialog::Rejected);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(prompts.asked.first().title, QString("Attenzione"));
    QVERIFY2(prompts.asked.first().text.contains("'Livello 3'"),
             qPrintable(prompts.asked.first().text));
    QCOMPARE(dialog.findChild<QLineEdit *>("livello3")->text(), QString("15")); // kept
    QCOMPARE(dialog.chosen(), dpcm2003Levels);

    dialog.findChild<QLineEdit *>("livello3")->setText("6");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.chosen(), (FieldLevelSet{20.0f, 15.0f, 6.0f, 3.0f}));
}

void TestLevelsDialog::freshInstallationUsesTheDefaultSet()
{
    QCOMPARE(captions(), dpcmCaptions);
    QVERIFY(!QFileInfo::exists(f->home->path("prog/impostazioni.ini")));
    QCOMPARE(f->window->document().levels(), dpcm2003Levels);
}

void TestLevelsDialog::lawSetDrivesCaptionsAndLobes()
{
    f->prompts->inDialog = pick("legge2023");
    f->window->findChild<QAction *>("mlivelli")->trigger();
    QCOMPARE(captions(), lawCaptions);
    QCOMPARE(f->window->document().levels(), law2023Levels);

    // 10 W at 15 dBi, 97.4 m for 1 V/m: 4.9, 6.5, 16.2 and 32.5 m, highest level first.
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 320, 240);
    QCOMPARE(f->text("Text5"), QString("4.9"));
    QCOMPARE(f->text("Text6"), QString("6.5"));
    QCOMPARE(f->text("Text7"), QString("16.2"));
    QCOMPARE(f->text("Text8"), QString("32.5"));
    // The lobe of 15 V/m in blue, 6.49 pixels east; the 20 V/m lobe in red last, 4.87 east.
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(326, 240), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(325, 240), QColor(255, 0, 0));
    QCOMPARE(f->ws().levelRadius,
             float(double(referenceDistance(10.0f, 15.0f, singlePi())) / 20.0));
}

void TestLevelsDialog::cancelChangesNothing()
{
    f->prompts->inDialog = [](QDialog &dialog) {
        dialog.findChild<QRadioButton *>("legge2023")->setChecked(true);
        dialog.reject();
    };
    f->window->mlivelliClick();
    QCOMPARE(captions(), dpcmCaptions);
    QVERIFY(!QFileInfo::exists(f->home->path("prog/impostazioni.ini")));
}

// A change of levels is an edit: one Annulla puts the levels before back, in the window, in
// the work kept for a crash and for the next start; the canvas stays as it was.
void TestLevelsDialog::changeUndoneByAnnulla()
{
    f->loadAntenna(test::circleAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 300, 200);
    const QImage drawn = f->planImage();
    f->prompts->inDialog = pick("legge2023");
    f->window->mlivelliClick();
    QCOMPARE(captions(), lawCaptions);
    QCOMPARE(loadLevels(), (FieldLevelSet{20.0f, 15.0f, 6.0f, 3.0f}));

    f->window->findChild<QAction *>("mannulla")->trigger();
    QCOMPARE(captions(), dpcmCaptions);
    QCOMPARE(f->window->document().levels(), dpcm2003Levels);
    QCOMPARE(loadLevels(), dpcm2003Levels);
    QCOMPARE(f->window->document().site().sources.size(), std::size_t(1));
    QCOMPARE(f->planImage(), drawn);
    f->window->sessionGuard().flush();
    const Read<SiteFile> kept = readSiteFile(f->home->path("temp/sessione.ondaviva"));
    QVERIFY2(kept.ok(), qPrintable(kept.error()));
    QCOMPARE(kept->levels, dpcm2003Levels);

    // The same levels chosen again are no change: nothing to undo.
    const QByteArray snapshot = test::readBytes(f->snapshotFile());
    f->prompts->inDialog = pick("dpcm2003");
    f->window->mlivelliClick();
    QCOMPARE(test::readBytes(f->snapshotFile()), snapshot);
}

void TestLevelsDialog::choiceSurvivesARestart()
{
    f->prompts->inDialog = pick("personalizzati", {"30", "12,5", "2", "1"});
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    f->window->mlivelliClick();
    QLocale::setDefault(QLocale::c());
    QCOMPARE(f->window->document().levels(), (FieldLevelSet{30.0f, 12.5f, 2.0f, 1.0f}));

    // Another start in the same installation folder.
    MainWindow restarted(std::make_unique<test::FakePrompts>());
    restarted.startUp();
    QCOMPARE(restarted.findChild<QLabel *>("Label19")->text(), QString("12.5 V/m"));
    QCOMPARE(restarted.document().levels(), (FieldLevelSet{30.0f, 12.5f, 2.0f, 1.0f}));
}

// A full disk: the remembered levels stay as they were, whole, and the user is told.
void TestLevelsDialog::levelsKeptWholeOrNotAtAll()
{
    f->prompts->inDialog = pick("legge2023");
    f->window->mlivelliClick();
    const QString settings = f->home->path("prog/impostazioni.ini");
    const QByteArray before = test::readBytes(settings);
    QVERIFY(before.contains("20 15 6 3"));
    f->prompts->inDialog = pick("personalizzati", {"30", "12.5", "2", "1"});
    {
        const test::FileSizeLimit full(10);
        f->window->mlivelliClick();
    }
    QCOMPARE(f->prompts->asked.last().text,
             texts::levelsNotKept.arg("il file è più grande di quanto il sistema consenta di "
                                      "scrivere"));
    QCOMPARE(test::readBytes(settings), before);
    // This session uses them all the same.
    QCOMPARE(f->window->document().levels(), (FieldLevelSet{30.0f, 12.5f, 2.0f, 1.0f}));
}

void TestLevelsDialog::boxesFollowAChangeAfterALobe()
{
    f->loadAntenna(test::axisAntenna());
    f->box("Text3")->setText("10");
    f->press(1, 320, 240);
    QCOMPARE(f->text("Text6"), QString("16.2")); // 6 V/m
    f->prompts->inDialog = pick("legge2023");
    f->window->mlivelliClick();
    QCOMPARE(f->text("Text6"), QString("6.5"));  // now 15 V/m
    QCOMPARE(f->text("Text7"), QString("16.2")); // now 6 V/m
}

void TestLevelsDialog::totalFieldUsesTheLevels()
{
    // 100 W at 0 dBi: 54.77 V/m at 1 pixel; 15 V/m reaches 3.65 pixels, so the pixel 3 east
    // (18.3 V/m) is on the 15 V/m outline, and 2 east (27.4) on the 20 V/m one.
    f->prompts->inDialog = pick("legge2023");
    f->window->mlivelliClick();
    f->loadAntenna(test::circleAntenna());
    f->box("Text3")->setText("100");
    f->press(1, 300, 200);
    f->plan().setBackground(test::whitePlan());
    f->window->mcampoClick();
    const QImage image = f->planImage();
    QCOMPARE(image.pixelColor(302, 200), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(303, 200), QColor(0, 0, 255));
    QCOMPARE(image.pixelColor(309, 200), QColor(0, 0, 0));   // 6 V/m: 9.13 pixels
    QCOMPARE(image.pixelColor(318, 200), QColor(0, 255, 0)); // 3 V/m: 18.26 pixels
    QCOMPARE(image.pixelColor(313, 200), QColor(Qt::white)); // no 4 V/m outline
}

void TestLevelsDialog::legendShowsTheLevels()
{
    test::WindowFixture standard;
    standard.window->mlegendaClick();
    f->prompts->inDialog = pick("legge2023");
    f->window->mlivelliClick();
    f->window->mlegendaClick();
    const QImage law = f->planImage();
    const QImage dpcm = standard.planImage();
    // The same frame and swatches; the right column's top text reads 15 instead of 6.
    QCOMPARE(law.copy(512, 416, 20, 55), dpcm.copy(512, 416, 20, 55));
    QCOMPARE(law.copy(578, 428, 12, 30), dpcm.copy(578, 428, 12, 30));
    QVERIFY(law.copy(590, 418, 40, 14) != dpcm.copy(590, 418, 40, 14));
}

QTEST_MAIN(TestLevelsDialog)
#include "tst_livelli.moc"
