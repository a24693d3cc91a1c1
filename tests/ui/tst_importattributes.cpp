// Importa edifici in the window: a layer's courtyard, base, walkable roof and use, offered by
// their common names, only numbers offered for the height, the floors and the base; a school
// is marked "ricettore sensibile" in Edifici.

#include "model/georeference.h"
#include "tests/maplayersample.h"
#include "tests/ui/windowfixture.h"
#include "ui/commands/buildingcommands.h"
#include "ui/edifici.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

using namespace ondaviva;

namespace {

// A building from canvas (100, 80) to (160, 120) around a courtyard from (120, 90) to
// (140, 110), at 1 m a pixel from E 514000, N 5034480.
QByteArray courtyardLayer()
{
    // The first ring is the outline and the second the courtyard. quota_base (1.5) and piede (0.5)
    // are both numbers that could serve as the base, which lets the tests tell the proposed field
    // from a chosen one. The name, terrazzo and the use are text.
    return R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"nome":"Media","UN_VOL_AV":12,"n_piani":4,"quota_base":1.5,"piede":0.5,
 "terrazzo":"si","EDIFC_USO":"Scuola media"},
 "geometry":{"type":"Polygon","coordinates":[
 [[514100,5034400],[514160,5034400],[514160,5034360],[514100,5034360],[514100,5034400]],
 [[514120,5034390],[514120,5034370],[514140,5034370],[514140,5034390],[514120,5034390]]]}}
]})";
}

// Collects every entry of a list, not just the selected one, so a test can also check which fields
// are left out.
QStringList items(const QComboBox *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

} // namespace

// Both tests import the same layer but answer the field dialog differently: the first accepts what
// is proposed and follows the values into the site and the Edifici list, the second picks another
// base and looks at what the next import proposes.
class TestImportAttributes : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void attributesOfTheLayer()
    {
        // Origin and scale match the layer's coordinates: E 514100 less 514000 gives x 100, and
        // 5034480 less N 5034400 gives y 80, as north is up.
        f->ws().georeference = Georeference{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0};
        f->ws().metresPerPixel = 1.0f;
        // The GeoPackage is given the same EPSG code as the site, so its coordinates are in the
        // site's own system. An empty path means ogr2ogr is absent.
        const QString layer = test::writeLayer(f->home->path(""), "corte.gpkg", courtyardLayer(),
                                               {"-f", "GPKG", "-a_srs", "EPSG:32632"});
        if (layer.isEmpty())
            QSKIP("ogr2ogr is not installed");
        f->window->findChild<QAction *>("medifici")->trigger();
        Edifici *window = f->window->findChild<Edifici *>();
        QVERIFY(window);
        QStringList offered, heights;
        // This runs while the import's dialog is open, so it must be set before the click. It
        // reads the selections before accepting and changes none, so what is recorded is the
        // program's own proposal.
        f->prompts->inDialog = [&](QDialog &dialog) {
            // The order of these list names fixes the order of the expected fields below; change
            // both together.
            for (const char *list : {"altezza", "piani", "nome", "base", "tetto", "uso"})
                offered << dialog.findChild<QComboBox *>(list)->currentText();
            heights = items(dialog.findChild<QComboBox *>("altezza"));
            dialog.accept();
        };
        f->prompts->fileAnswers = {layer};
        window->findChild<QPushButton *>("Importa")->click();
        QCOMPARE(offered, (QStringList{"UN_VOL_AV", "n_piani", "nome", "quota_base", "terrazzo",
                                       "EDIFC_USO"}));
        // The text fields must be missing from the height list, while UN_VOL_AV shows that the
        // list was not simply empty.
        QVERIFY2(!heights.contains("nome") && !heights.contains("EDIFC_USO") &&
                     heights.contains("UN_VOL_AV"),
                 qPrintable(heights.join(',')));

        const Site &site = f->window->document().site();
        QCOMPARE(site.buildings.size(), std::size_t(1));
        const Building &building = site.buildings.front();
        // 1.5 is the value of quota_base; 0.5 would mean that piede had been taken instead.
        QCOMPARE(building.base, 1.5);
        // The layer holds the text "si" for terrazzo, which has to arrive as a true flag.
        QVERIFY(building.roof);
        QCOMPARE(building.use, QString("Scuola media"));
        QCOMPARE(building.holes.size(), std::size_t(1));
        // The layer holds a single building, so the first row is the one to check.
        const QTreeWidgetItem *row = window->findChild<QTreeWidget *>()->topLevelItem(0);
        QVERIFY2(row->text(Edifici::VerdictColumn).contains("ricettore sensibile"),
                 qPrintable(row->text(Edifici::VerdictColumn)));
    }

    // The base chosen is offered again for the next layer that has it.
    void chosenBaseRemembered()
    {
        f->ws().georeference = Georeference{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0};
        f->ws().metresPerPixel = 1.0f;
        const QString layer = test::writeLayer(f->home->path(""), "corte.gpkg", courtyardLayer(),
                                               {"-f", "GPKG", "-a_srs", "EPSG:32632"});
        if (layer.isEmpty())
            QSKIP("ogr2ogr is not installed");
        // Selects piede in place of the proposed quota_base. If the field were missing, findText
        // would give -1 and leave nothing selected, and the check for 0.5 would catch it.
        f->prompts->inDialog = [&](QDialog &dialog) {
            auto *base = dialog.findChild<QComboBox *>("base");
            base->setCurrentIndex(base->findText("piede"));
            dialog.accept();
        };
        f->prompts->fileAnswers = {layer};
        // The import is started from the command itself, without opening the Edifici window.
        f->window->buildingCommands().importClick();
        QCOMPARE(f->window->document().site().buildings.back().base, 0.5);
        QString offered;
        // Replaces the earlier answer, which would select piede again and hide a forgotten choice.
        // This one only reads the selection and does not accept the dialog.
        f->prompts->inDialog = [&](QDialog &dialog) {
            offered = dialog.findChild<QComboBox *>("base")->currentText();
        };
        f->prompts->fileAnswers = {layer};
        f->window->buildingCommands().importClick();
        // The first test shows quota_base proposed for this same layer, so piede here can only
        // come from the earlier choice.
        QCOMPARE(offered, QString("piede"));
    }

private:
    std::unique_ptr<test::WindowFixture> f;
};

QTEST_MAIN(TestImportAttributes)
#include "tst_importattributes.moc"
