// The buildings of the site in the window: Sito > Edifici... lists each building and its
// floors with their verdicts, its values are edited in its row (one Annulla each, a bad value
// refused naming its column), Disegna takes its corners from clicks on the plan.

#include "model/buildings.h"
#include "model/georeference.h"
#include "model/sitefile.h"
#include "tests/circlesite.h"
#include "tests/maplayersample.h"
#include "tests/ui/windowfixture.h"
#include "ui/canvaswidget.h"
#include "ui/commands/buildingcommands.h"
#include "ui/edifici.h"
#include "ui/sessionguard.h"
#include "ui/sorgenti.h"
#include "workfiles/settings.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace ondaviva;

namespace {

// The corners of a building standing east of the antenna at (300, 200): its pixels are those
// of centres x 310 ... 330, y 195 ... 205, the nearest 10 pixels (0.5 m) away.
const std::vector<QPointF> eastCorners{
    {309.5, 194.5}, {330.5, 194.5}, {330.5, 205.5}, {309.5, 205.5}};

QStringList rowTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int column = 0; column < item->columnCount(); ++column)
        texts << item->text(column);
    return texts;
}

} // namespace

class TestBuildingCommands : public QObject
{
    Q_OBJECT
private slots:
    void init() { f = std::make_unique<test::WindowFixture>(); }
    void cleanup() { f.reset(); }

    void windowListsTheBuildingsAndTheirFloors();
    void eachEditIsOneUndoStep_data();
    void eachEditIsOneUndoStep();
    void badValueRefusedNamingItsColumn_data();
    void badValueRefusedNamingItsColumn();
    void removeTakesTheSelectedBuilding();
    void drawnByClicksAndEnter();
    void drawingClosedByADoubleClick();
    void escGivesUpTheDrawing();
    void fewerThanThreeCornersRefused();
    void badHeightKeepsTheOutlineOpen();
    void importNeedsAGeoreference();
    void importFromALayer();
    void importRefusesAFileThatIsNoLayer();
    void keptInTheSession();
    void clearSiteKeepsTheBuildings();
    void redrawnAsDrawn();
    void drawnNameIsNotTaken();

private:
    // A 900 MHz antenna of 10 W at 0 dBi at (300, 200), 0.05 m a pixel: 17.32 V/m at 1 m.
    void placeAntenna(bool withFrequency = true)
    {
        f->calibrate("10", {100, 400}, {300, 400});
        f->loadAntenna(test::circleAntenna());
        f->box("Text3")->setText("10");
        f->press(1, 300, 200);
        if (!withFrequency)
            return;
        f->window->msorgentiClick();
        f->window->findChild<Sorgenti *>()->findChild<QTableWidget *>()->item(0, 14)->setText(
            "900");
        f->window->findChild<Sorgenti *>()->close();
    }
    // Draws a building through Disegna, its height typed as asked.
    void drawBuilding(const std::vector<QPointF> &corners, const QString &height = "3")
    {
        f->window->buildingCommands().startDrawing();
        for (const QPointF &corner : corners)
            f->press(1, float(corner.x()), float(corner.y()));
        f->prompts->inputAnswers.append(height);
        f->window->buildingCommands().finishDrawing();
    }
    Edifici *openWindow()
    {
        f->window->findChild<QAction *>("medifici")->trigger();
        return f->window->findChild<Edifici *>();
    }
    const Site &site() { return f->window->document().site(); }

    std::unique_ptr<test::WindowFixture> f;
};

// One floor 3 m high, verified 1.5 m above its floor: the nearest pixel 0.5 m east and 1.5 m
// up is sqrt(2.5) = 1.581 m from the antenna, 17.32 / 1.581 = 10.95 V/m, quotient
// (10.95 / 20)^2 = 0.300. The walkable roof, at 4.5 m: 17.32 / sqrt(20.5) = 3.83 V/m, 0.037.
void TestBuildingCommands::windowListsTheBuildingsAndTheirFloors()
{
    placeAntenna(false);
    Edifici *window = openWindow();
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QString("Edifici"));
    auto *summary = window->findChild<QLabel *>("esito");
    QVERIFY(summary->text().startsWith("Il sito non ha edifici"));
    drawBuilding(eastCorners);
    auto *tree = window->findChild<QTreeWidget *>();
    QCOMPARE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *building = tree->topLevelItem(0);
    QCOMPARE(rowTexts(building),
             (QStringList{"Edificio 1", "3", "1", "0", "", "", "", "", "", "", ""}));
    QCOMPARE(building->childCount(), 1);
    // No frequency yet: the floor without values, and the window says why.
    QCOMPARE(rowTexts(building->child(0)),
             (QStringList{"Piano terra", "", "", "", "interno con finestre", "", "1.50", "", "", "",
                          ""}));
    QCOMPARE(summary->text(), QString("La sorgente 1 (Cerchio) non ha la frequenza: inserirla in "
                                      "'Frequenza (MHz)' nella finestra Sorgenti."));

    f->window->msorgentiClick();
    f->window->findChild<Sorgenti *>()->findChild<QTableWidget *>()->item(0, 14)->setText("900");
    QCOMPARE(rowTexts(building->child(0)),
             (QStringList{"Piano terra", "", "", "", "interno con finestre", "", "1.50", "10.95",
                          "10.95", "0.300", "conforme"}));
    QCOMPARE(building->text(Edifici::VerdictColumn), QString("conforme"));
    QVERIFY(summary->text().startsWith("Tutti i punti di verifica e tutti i piani degli edifici "
                                       "sono conformi"));
    auto *environment = qobject_cast<QComboBox *>(tree->itemWidget(building, 4));
    QVERIFY(environment);
    QCOMPARE(environment->currentText(), QString("interno con finestre"));

    // The roof made walkable: its row under the floor's.
    building->setCheckState(Edifici::RoofColumn, Qt::Checked);
    QVERIFY(site().buildings.front().roof);
    QCOMPARE(building->childCount(), 2);
    QCOMPARE(rowTexts(building->child(1)),
             (QStringList{"Copertura", "", "", "", "solo limite di esposizione", "", "4.50", "3.83",
                          "3.83", "0.037", "conforme"}));
    // The same window again: brought to the front, not opened twice.
    f->window->medificiClick();
    QCOMPARE(f->window->findChildren<Edifici *>().size(), 1);
}

void TestBuildingCommands::eachEditIsOneUndoStep_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addColumn<double>("height");
    QTest::addColumn<int>("floors");
    QTest::addColumn<double>("base");
    QTest::newRow("nome") << int(Edifici::NameColumn) << " Scuola "
                          << "Scuola" << 3.0 << 1 << 0.0;
    QTest::newRow("altezza") << int(Edifici::HeightColumn) << "12.5"
                             << "Edificio 1" << 12.5 << 1 << 0.0;
    QTest::newRow("piani") << int(Edifici::FloorsColumn) << "4"
                           << "Edificio 1" << 3.0 << 4 << 0.0;
    QTest::newRow("base") << int(Edifici::BaseColumn) << "-2"
                          << "Edificio 1" << 3.0 << 1 << -2.0;
}

void TestBuildingCommands::eachEditIsOneUndoStep()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    placeAntenna();
    drawBuilding(eastCorners);
    const Building before = site().buildings.front();
    Edifici *window = openWindow();
    auto *tree = window->findChild<QTreeWidget *>();
    tree->topLevelItem(0)->setText(column, typed);
    const Building &after = site().buildings.front();
    QTEST(after.name, "name");
    QTEST(after.height, "height");
    QTEST(after.floors, "floors");
    QTEST(after.base, "base");
    QCOMPARE(after.outline, before.outline);
    QCOMPARE(tree->topLevelItem(0)->childCount(), after.floors);
    f->window->mannullaClick();
    QCOMPARE(site().buildings.front(), before);
    QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
}

void TestBuildingCommands::badValueRefusedNamingItsColumn_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("named");
    QTest::newRow("altezza zero") << int(Edifici::HeightColumn) << "0"
                                  << "'Altezza (m)'";
    QTest::newRow("altezza parola") << int(Edifici::HeightColumn) << "alto"
                                    << "'Altezza (m)'";
    QTest::newRow("altezza enorme") << int(Edifici::HeightColumn) << "5000"
                                    << "'Altezza (m)'";
    QTest::newRow("piani zero") << int(Edifici::FloorsColumn) << "0"
                                << "'Piani'";
    QTest::newRow("piani a metà") << int(Edifici::FloorsColumn) << "2.5"
                                  << "'Piani'";
    QTest::newRow("base parola") << int(Edifici::BaseColumn) << "giù"
                                 << "'Base (m)'";
}

void TestBuildingCommands::badValueRefusedNamingItsColumn()
{
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, named);
    placeAntenna();
    drawBuilding(eastCorners);
    const Site before = site();
    const QImage canvas = f->planImage();
    Edifici *window = openWindow();
    auto *tree = window->findChild<QTreeWidget *>();
    const QString shown = tree->topLevelItem(0)->text(column);
    f->prompts->asked.clear();
    tree->topLevelItem(0)->setText(column, typed);
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked.first().kind, QString("message"));
    QVERIFY2(f->prompts->asked.first().text.contains(named),
             qPrintable(f->prompts->asked.first().text));
    QCOMPARE(site(), before);
    QCOMPARE(f->planImage(), canvas);
    QCOMPARE(tree->topLevelItem(0)->text(column), shown);
}

void TestBuildingCommands::removeTakesTheSelectedBuilding()
{
    placeAntenna();
    drawBuilding(eastCorners);
    drawBuilding({{400, 100}, {450, 100}, {450, 150}});
    Edifici *window = openWindow();
    auto *tree = window->findChild<QTreeWidget *>();
    auto *elimina = window->findChild<QPushButton *>("Elimina");
    QVERIFY(!elimina->isEnabled());
    // A floor's row stands for its building.
    tree->setCurrentItem(tree->topLevelItem(0)->child(0));
    QVERIFY(elimina->isEnabled());
    elimina->click();
    QCOMPARE(site().buildings.size(), std::size_t(1));
    QCOMPARE(site().buildings.front().name, QString("Edificio 2"));
    f->window->mannullaClick();
    QCOMPARE(site().buildings.size(), std::size_t(2));
    QCOMPARE(site().buildings.front().name, QString("Edificio 1"));
}

// While drawing, left clicks on the plan are corners, not lobes: the canvas and the sources
// stay as they were until Enter closes the outline; the new building is 10 m high by default,
// 3 floors, indoors with windows, and drawn in black.
void TestBuildingCommands::drawnByClicksAndEnter()
{
    placeAntenna();
    const Site before = site();
    const QImage canvas = f->planImage();
    f->window->findChild<QAction *>("medifici")->trigger();
    f->window->findChild<Edifici *>()->findChild<QPushButton *>("Disegna")->click();
    QVERIFY(f->help().startsWith("Disegna edificio"));
    QVERIFY(f->window->buildingCommands().isDrawing());
    const auto enterEnabled = [this] {
        for (QShortcut *shortcut : f->window->findChildren<QShortcut *>())
            if (shortcut->key() == QKeySequence(Qt::Key_Return))
                return shortcut->isEnabled();
        return false;
    };
    QVERIFY(enterEnabled());
    const std::vector<QPointF> corners{{100, 100}, {200, 100}, {200, 180}, {120, 200}};
    for (const QPointF &corner : corners)
        f->press(1, float(corner.x()), float(corner.y()));
    f->press(1, 250, 250);
    f->press(2, 250, 250); // the right button takes the last corner back
    QCOMPARE(site(), before);
    QCOMPARE(f->planImage(), canvas);
    // The outline so far, on to the pointer, over the canvas and not in it.
    std::vector<QPointF> preview = corners;
    preview.emplace_back(250, 250);
    QCOMPARE(f->plan().preview(), preview);
    f->prompts->asked.clear();
    f->prompts->inputAnswers = {QString("10")};
    f->window->buildingCommands().finishDrawing();
    QCOMPARE(f->prompts->asked.first().kind, QString("input"));
    QCOMPARE(f->prompts->asked.first().dialog.fileName, QString("10"));
    QVERIFY(f->prompts->asked.first().text.contains("Altezza (m)"));
    QVERIFY(!f->window->buildingCommands().isDrawing());
    QVERIFY(!enterEnabled());
    QVERIFY(f->plan().preview().empty());
    QCOMPARE(site().sources, before.sources);
    QCOMPARE(site().buildings.size(), std::size_t(1));
    const Building &building = site().buildings.front();
    QCOMPARE(building.outline, corners);
    QCOMPARE(building.name, QString("Edificio 1"));
    QCOMPARE(building.height, 10.0);
    QCOMPARE(building.floors, 3);
    QCOMPARE(building.base, 0.0);
    QCOMPARE(building.environment, Environment::IndoorWithWindows);
    QVERIFY(!building.roof);
    QCOMPARE(f->planImage().pixelColor(150, 100), QColor(Qt::black));
    QVERIFY(f->help().contains("Edificio \"Edificio 1\" aggiunto"));
    // Annulla takes the building away with its outline.
    f->window->mannullaClick();
    QCOMPARE(site(), before);
    QCOMPARE(f->planImage(), canvas);
    // Clicks after it draw lobes again.
    f->press(1, 500, 300);
    QCOMPARE(site().sources.size(), std::size_t(2));
}

// A double click closes the outline; its second press is no corner of its own.
void TestBuildingCommands::drawingClosedByADoubleClick()
{
    placeAntenna();
    f->window->buildingCommands().startDrawing();
    auto *picture = f->window->findChild<CanvasWidget *>("Picture1");
    const QPoint border(picture->border(), picture->border());
    for (const QPoint corner : {QPoint(100, 300), QPoint(160, 300)})
        QTest::mouseClick(picture, Qt::LeftButton, {}, corner + border);
    f->prompts->inputAnswers = {QString("6")};
    QTest::mouseDClick(picture, Qt::LeftButton, {}, QPoint(130, 350) + border);
    QCOMPARE(site().buildings.size(), std::size_t(1));
    QCOMPARE(site().buildings.front().outline,
             (std::vector<QPointF>{{100, 300}, {160, 300}, {130, 350}}));
    QCOMPARE(site().buildings.front().floors, 2);
    QCOMPARE(site().sources.size(), std::size_t(1));
}

void TestBuildingCommands::escGivesUpTheDrawing()
{
    placeAntenna();
    const Site before = site();
    const QImage canvas = f->planImage();
    f->window->buildingCommands().startDrawing();
    f->press(1, 100, 100);
    f->press(1, 200, 100);
    f->press(1, 200, 200);
    for (QShortcut *shortcut : f->window->findChildren<QShortcut *>())
        if (shortcut->key() == QKeySequence(Qt::Key_Escape))
            emit shortcut->activated();
    QVERIFY(!f->window->buildingCommands().isDrawing());
    QVERIFY(f->plan().preview().empty());
    QCOMPARE(f->help(), QString("Disegno dell'edificio annullato: il sito non è cambiato."));
    QCOMPARE(site(), before);
    QCOMPARE(f->planImage(), canvas);
    // Enter now closes nothing.
    f->window->buildingCommands().finishDrawing();
    QVERIFY(site().buildings.empty());
}

void TestBuildingCommands::fewerThanThreeCornersRefused()
{
    placeAntenna();
    f->window->buildingCommands().startDrawing();
    f->press(1, 100, 100);
    f->press(1, 200, 100);
    f->prompts->asked.clear();
    f->window->buildingCommands().finishDrawing();
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked.first().kind, QString("message"));
    QVERIFY(f->prompts->asked.first().text.contains("almeno 3 vertici"));
    QVERIFY(site().buildings.empty());
    // The drawing goes on: a third corner, and it closes.
    QVERIFY(f->window->buildingCommands().isDrawing());
    f->press(1, 150, 180);
    f->prompts->inputAnswers = {QString("9")};
    f->window->buildingCommands().finishDrawing();
    QCOMPARE(site().buildings.size(), std::size_t(1));
    QCOMPARE(site().buildings.front().outline,
             (std::vector<QPointF>{{100, 100}, {200, 100}, {150, 180}}));
}

void TestBuildingCommands::badHeightKeepsTheOutlineOpen()
{
    placeAntenna();
    f->window->buildingCommands().startDrawing();
    for (const QPointF &corner : eastCorners)
        f->press(1, float(corner.x()), float(corner.y()));
    f->prompts->asked.clear();
    f->prompts->inputAnswers = {QString("-4")};
    f->window->buildingCommands().finishDrawing();
    QCOMPARE(f->prompts->asked.last().kind, QString("message"));
    QVERIFY(f->prompts->asked.last().text.contains("'Altezza (m)'"));
    QVERIFY(site().buildings.empty());
    QVERIFY(f->window->buildingCommands().isDrawing());
    // Annulla on the height leaves it open too; then a good height closes it.
    f->prompts->inputAnswers = {QString(), QString("7,5")};
    f->window->buildingCommands().finishDrawing();
    QVERIFY(site().buildings.empty());
    QLocale::setDefault(QLocale(QLocale::Italian));
    f->window->buildingCommands().finishDrawing();
    QLocale::setDefault(QLocale::c());
    QCOMPARE(site().buildings.size(), std::size_t(1));
    QCOMPARE(site().buildings.front().height, 7.5);
    QCOMPARE(site().buildings.front().floors, defaultFloors(7.5));
}

void TestBuildingCommands::importNeedsAGeoreference()
{
    Edifici *window = openWindow();
    f->prompts->asked.clear();
    window->findChild<QPushButton *>("Importa")->click();
    QCOMPARE(f->prompts->asked.size(), 1);
    QCOMPARE(f->prompts->asked.first().kind, QString("message"));
    QVERIFY(f->prompts->asked.first().text.startsWith("Il sito non è georeferenziato"));
    QVERIFY(site().buildings.empty());
}

// The tests' layer on a plan at 1 m a pixel from E 514000, N 5034480: the rectangle "Scuola",
// the two triangles of "Due corpi", and a building 16 km east, off the plan.
void TestBuildingCommands::importFromALayer()
{
    f->ws().georeference = Georeference{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0};
    f->ws().metresPerPixel = 1.0f;
    QByteArray text = test::utmBuildingsText();
    text.replace("\n]}", R"(,
{"type":"Feature","properties":{"nome":"Lontano","altezza":9,"piani":3},
 "geometry":{"type":"Polygon","coordinates":[[[530000,5034400],[530010,5034400],
 [530010,5034390],[530000,5034400]]]}}
]})");
    const QString layer = test::writeLayer(f->home->path(""), "edifici.gpkg", text,
                                           {"-f", "GPKG", "-a_srs", "EPSG:32632"});
    if (layer.isEmpty())
        QSKIP("ogr2ogr is not installed");
    Edifici *window = openWindow();
    QStringList offered;
    f->prompts->inDialog = [&offered](QDialog &dialog) {
        offered.clear();
        for (const char *list : {"altezza", "piani", "nome"})
            offered << dialog.findChild<QComboBox *>(list)->currentText();
        dialog.accept();
    };
    f->prompts->fileAnswers = {layer};
    window->findChild<QPushButton *>("Importa")->click();
    const test::FakePrompts::Asked &open = f->prompts->asked.first();
    QCOMPARE(open.kind, QString("open"));
    QCOMPARE(open.dialog.filters.first().patterns, QString("*.gpkg;*.shp;*.geojson;*.json;*.dxf"));
    // The first time, the attributes the layer seems to hold.
    QCOMPARE(offered, (QStringList{"altezza", "piani", "nome"}));
    QCOMPARE(site().buildings.size(), std::size_t(3));
    const Building &school = site().buildings.front();
    QCOMPARE(school.name, QString("Scuola"));
    QCOMPARE(school.height, 12.5);
    QCOMPARE(school.floors, 4);
    QCOMPARE(school.outline.front(), QPointF(100.25, 79.5));
    QCOMPARE(f->help(), QString("Importati 3 edifici da \"edifici.gpkg\". 1 edificio fuori dalla "
                                "planimetria non è stato importato. Annulla li toglie."));
    QCOMPARE(window->findChild<QTreeWidget *>()->topLevelItemCount(), 3);
    // The outlines on the plan, in black.
    QCOMPARE(f->planImage().pixelColor(110, 80), QColor(Qt::black));
    // One Annulla takes the whole layer back.
    f->window->mannullaClick();
    QVERIFY(site().buildings.empty());

    // Floors and name left out: from the height, and after the feature's row.
    f->prompts->inDialog = [&offered](QDialog &dialog) {
        offered.clear();
        for (const char *list : {"altezza", "piani", "nome"})
            offered << dialog.findChild<QComboBox *>(list)->currentText();
        dialog.findChild<QComboBox *>("piani")->setCurrentIndex(0);
        dialog.findChild<QComboBox *>("nome")->setCurrentIndex(0);
        dialog.accept();
    };
    f->prompts->fileAnswers = {layer};
    f->window->buildingCommands().importClick();
    QCOMPARE(site().buildings.front().floors, defaultFloors(12.5));
    QCOMPARE(site().buildings.front().name, QString("Edificio 1"));
    // The choices made last are offered again.
    f->prompts->inDialog = [&offered](QDialog &dialog) {
        offered.clear();
        for (const char *list : {"altezza", "piani", "nome"})
            offered << dialog.findChild<QComboBox *>(list)->currentText();
    };
    f->prompts->fileAnswers = {layer};
    f->window->buildingCommands().importClick();
    QCOMPARE(offered, (QStringList{"altezza", "nessuno", "nessuno"}));
    QCOMPARE(site().buildings.size(), std::size_t(3));
    // Kept beside the levels, which stay.
    QCOMPARE(loadLevels(), dpcm2003Levels);
}

void TestBuildingCommands::importRefusesAFileThatIsNoLayer()
{
    f->ws().georeference = Georeference{QStringLiteral("EPSG:32632"), 514000.0, 5034480.0, 0.0};
    f->ws().metresPerPixel = 1.0f;
    const QString path = f->home->path("non-un-livello.geojson");
    test::writeBytes(path, "nessun livello qui");
    f->prompts->fileAnswers = {path};
    f->window->buildingCommands().importClick();
    QCOMPARE(f->prompts->asked.last().kind, QString("message"));
    QVERIFY(!f->prompts->asked.last().text.isEmpty());
    QVERIFY(site().buildings.empty());
    for (const auto &asked : f->prompts->asked)
        QVERIFY(asked.kind != "dialog");
}

// The session file follows every edit: the building drawn, then its height typed.
void TestBuildingCommands::keptInTheSession()
{
    placeAntenna();
    const QString session = f->home->path("temp/sessione.ondaviva");
    const auto kept = [&] {
        f->window->sessionGuard().flush();
        const Read<SiteFile> file = readSiteFile(session);
        return file ? file->site.buildings : std::vector<Building>{};
    };
    drawBuilding(eastCorners);
    QCOMPARE(kept(), site().buildings);
    openWindow()->findChild<QTreeWidget *>()->topLevelItem(0)->setText(Edifici::HeightColumn, "8");
    QCOMPARE(site().buildings.front().height, 8.0);
    QCOMPARE(kept(), site().buildings);
}

// Cancella sito takes the antennas and the points; the buildings stand where they stood.
void TestBuildingCommands::clearSiteKeepsTheBuildings()
{
    placeAntenna();
    drawBuilding(eastCorners);
    const std::vector<Building> buildings = site().buildings;
    f->prompts->yesNoAnswers = {true};
    f->window->mcancsitoClick();
    QVERIFY(site().sources.empty());
    QCOMPARE(site().buildings, buildings);
}

// Ridisegna dal sito draws the buildings again as Disegna drew them: the same pixels.
void TestBuildingCommands::redrawnAsDrawn()
{
    placeAntenna();
    drawBuilding({{100, 100}, {200, 100}, {200, 180}, {120, 200}}, "10");
    QCOMPARE(site().buildings.size(), std::size_t(1));
    const QImage byClicks = f->planImage();
    f->window->mridisegnaClick();
    QCOMPARE(f->planImage(), byClicks);
}

// A building drawn after another took its number's name gets the next free one.
void TestBuildingCommands::drawnNameIsNotTaken()
{
    placeAntenna();
    drawBuilding({{100, 100}, {200, 100}, {200, 180}}, "10");
    Site renamed = site();
    renamed.buildings.front().name = QStringLiteral("Edificio 2");
    f->window->document().setSite(renamed);
    drawBuilding({{300, 300}, {350, 300}, {350, 350}}, "10");
    QCOMPARE(site().buildings.size(), std::size_t(2));
    QCOMPARE(site().buildings[1].name, QStringLiteral("Edificio 3"));
}

QTEST_MAIN(TestBuildingCommands)
#include "tst_buildingcommands.moc"
