/*
 * Manages the site's buildings from three sides: edits typed in the Edifici window, outlines
 * clicked on the plan, and layers read from GIS files. An edit or a removal changes a copy of the
 * site, hands it to the document with setSite() and then calls edited(); the window is refreshed
 * through Document::changed. A drawing exists exactly while m_corners holds a value, even an empty
 * list, and dropDrawing() is where it ends. Drawn buildings go in through addBuildings(), imported
 * ones through importLayerBuildings().
 */
#include "ui/commands/buildingcommands.h"

#include "model/buildingimport.h"
#include "model/buildings.h"
#include "model/compliance.h"
#include "model/numbers.h"
#include "surface/buildingdrawing.h"
#include "surface/canvas.h"
#include "ui/commands/commandcontext.h"
#include "ui/edifici.h"
#include "ui/importaedifici.h"
#include "ui/readerwait.h"
#include "ui/singlewindow.h"
#include "ui/texts.h"
#include "work/document.h"
#include "work/siteimport.h"
#include "workfiles/gisreader.h"
#include "workfiles/settings.h"

#include <QFileInfo>
#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondaviva {

namespace {

const QString drawingTitle = QStringLiteral("Disegna edificio");

// A building drawn by hand is this high until the user says otherwise.
const QString defaultDrawnHeight = QStringLiteral("10");

QString noBuildings()
{
    return QStringLiteral("Il sito non ha edifici: 'Importa...' li legge da un file GIS "
                          "(GeoPackage, Shapefile, GeoJSON, DXF), 'Disegna' li prende dai clic "
                          "sulla planimetria.");
}

} // namespace

BuildingCommands::BuildingCommands(CommandContext &context, QObject *parent)
    : QObject(parent), m_context(context), m_doc(context.document)
{
    m_layerOpen.title = QStringLiteral("Importa edifici");
    // The first entry joins the patterns of the four below it, so a format added to the list
    // belongs in both places.
    m_layerOpen.filters = {
        {QStringLiteral("Livelli GIS"), QStringLiteral("*.gpkg;*.shp;*.geojson;*.json;*.dxf")},
        {QStringLiteral("GeoPackage"), QStringLiteral("*.gpkg")},
        {QStringLiteral("Shapefile"), QStringLiteral("*.shp")},
        {QStringLiteral("GeoJSON"), QStringLiteral("*.geojson;*.json")},
        {QStringLiteral("DXF"), QStringLiteral("*.dxf")},
    };
    // The window shows the buildings as every edit leaves them.
    connect(&m_doc, &Document::changed, this, &BuildingCommands::refreshWindow);
}

void BuildingCommands::medificiClick()
{
    // Read before showSingleWindow fills m_window. A window already open keeps its connections:
    // connecting again would run each edit twice.
    const bool opening = !m_window;
    showSingleWindow(m_window, [this] { return new Edifici(m_context.window); });
    if (!opening)
        return;
    // A new window starts with nothing in it, while m_shown may still match the site from the
    // window closed before; refreshWindow would then return early and leave it blank.
    m_shown.reset();
    connect(m_window, &Edifici::importRequested, this, &BuildingCommands::importClick);
    connect(m_window, &Edifici::drawRequested, this, &BuildingCommands::startDrawing);
    connect(m_window, &Edifici::removeRequested, this, &BuildingCommands::removeBuilding);
    connect(m_window, &Edifici::valueTyped, this,
            [this](int index, Edifici::Column column, const QString &text) {
                typeValue(index, column, text);
            });
    connect(
        m_window, &Edifici::environmentChosen, this, [this](int index, Environment environment) {
            editBuilding(index,
                         [environment](Building &building) { building.environment = environment; });
        });
    connect(m_window, &Edifici::roofChosen, this, [this](int index, bool walkable) {
        editBuilding(index, [walkable](Building &building) { building.roof = walkable; });
    });
    refreshWindow();
}

// Runs at each change of the document and does nothing while the window is closed. It also skips a
// site and norm equal to those last shown, so a caller that needs the rows rewritten anyway must
// reset m_shown first.
void BuildingCommands::refreshWindow()
{
    if (!m_window)
        return;
    const Site &site = m_doc.site();
    // An edit that leaves the site and the norm as they were (a legend, a calibration's first
    // point) leaves the verdicts too: they are not worked out again.
    if (m_shown && m_shown->first == site && m_shown->second == m_doc.norm())
        return;
    // The pair keeps copies of the site and norm, to compare with the document after later edits.
    m_shown.emplace(site, m_doc.norm());
    // One list of levels for each building, in the site's order. It goes to the window even when
    // no verdict can be given.
    std::vector<std::vector<BuildingLevel>> levels;
    levels.reserve(site.buildings.size());
    for (const Building &building : site.buildings)
        levels.push_back(buildingLevels(building, site.planeHeight));
    // Tested before unverifiableProblem, so that an empty site gets the hint on how to add
    // buildings.
    if (site.buildings.empty()) {
        m_window->showBuildings(site.buildings, levels, std::nullopt, noBuildings());
        return;
    }
    if (const std::optional<QString> problem = unverifiableProblem(site)) {
        m_window->showBuildings(site.buildings, levels, std::nullopt, *problem);
        return;
    }
    // The site's one sentence, as the points' window and Verifica limiti say it.
    const SiteVerification verification = verifySite(site, m_doc.norm());
    m_window->showBuildings(site.buildings, levels, verification.buildings,
                            complianceSentence(verification));
}

// Makes the change on a copy of the site, so a refused value never reaches the document. The index
// is checked first: with 3 buildings, 0 to 2 pass, while -1 and 3 are ignored.
void BuildingCommands::editBuilding(int index, const std::function<void(Building &)> &change)
{
    if (index < 0 || index >= int(m_doc.site().buildings.size()))
        return;
    Site next = m_doc.site();
    Building &building = next.buildings[std::size_t(index)];
    change(building);
    if (const std::optional<QString> problem = buildingProblem(building)) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        // The site has not changed, so without this reset refreshWindow would return early and the
        // refused text would stay in the window.
        m_shown.reset();
        refreshWindow(); // the value it had comes back
        return;
    }
    if (next == m_doc.site()) {
        // Nothing changed ("3,0" for 3): the value as the window writes it.
        m_shown.reset();
        refreshWindow();
        return;
    }
    m_doc.setSite(std::move(next));
    // Undo brings the value before back.
    m_doc.edited();
}

// Turns the typed text into a change for editBuilding. Text that is no number becomes NaN and goes
// on to buildingProblem like any other value; the name column uses the text itself, without the
// spaces around it.
void BuildingCommands::typeValue(int index, int column, const QString &text)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double value = userNumber(text).value_or(nan);
    switch (column) {
    case Edifici::NameColumn:
        editBuilding(index, [&text](Building &building) { building.name = text.trimmed(); });
        break;
    case Edifici::HeightColumn:
        editBuilding(index, [value](Building &building) { building.height = value; });
        break;
    case Edifici::FloorsColumn:
        // Whole floors only: anything else is refused as no number of floors.
        editBuilding(index, [value](Building &building) {
            // "3" gives 3; "2,5" differs from its floor, 2, and gives 0. The limit keeps the
            // conversion to int defined: 3000000000 is whole but too large, so it gives 0 as well.
            // A whole negative such as -1 passes through to buildingProblem.
            building.floors = std::isfinite(value) && value == std::floor(value) &&
                                      std::abs(value) <= std::numeric_limits<int>::max()
                                  ? int(value)
                                  : 0;
        });
        break;
    case Edifici::BaseColumn:
        editBuilding(index, [value](Building &building) { building.base = value; });
        break;
    default:
        break;
    }
}

// Buildings after the removed one move down a place: with 1 taken out of 0, 1, 2, the old 2
// becomes 1. An index kept from before the removal may therefore mean another building.
void BuildingCommands::removeBuilding(int index)
{
    if (index < 0 || index >= int(m_doc.site().buildings.size()))
        return;
    Site next = m_doc.site();
    next.buildings.erase(next.buildings.begin() + index);
    m_doc.setSite(std::move(next));
    // Undo brings the building back; its outline stays painted, as any painting does.
    m_doc.edited();
}

bool BuildingCommands::addBuildings(std::vector<Building> buildings)
{
    if (const std::optional<QString> problem =
            ondaviva::addBuildings(m_doc, std::move(buildings))) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        return false;
    }
    return true;
}

void BuildingCommands::startDrawing()
{
    // Asked before the first corner, so that nobody draws an outline the site has no room for.
    if (!roomFor(m_doc.site(), 0, 0, 1)) {
        m_context.prompts.message(Prompts::Icon::Information, texts::attention,
                                  QStringLiteral("Il sito ha già %1 edifici, quanti ne può "
                                                 "conservare.")
                                      .arg(maxSiteBuildings));
        return;
    }
    // An empty list, not an absent one: the drawing is on with no corner yet. Starting again
    // during a drawing discards its corners.
    m_corners.emplace();
    showPreview();
    m_context.setHelp(QStringLiteral(
        "Disegna edificio: cliccare con il tasto sinistro del mouse i vertici del contorno "
        "sulla planimetria. Invio o un doppio clic lo chiudono, il tasto destro toglie "
        "l'ultimo vertice, Esc rinuncia."));
    // The clicks go to the plan: its window comes to the front.
    if (m_context.window) {
        m_context.window->raise();
        m_context.window->activateWindow();
    }
    // Sent once m_corners is set, so a slot that asks isDrawing() gets true.
    emit drawingChanged(true);
}

// Builds the preview from a copy, so the pointer never becomes a corner. With two corners clicked
// and a pointer the line has three points; before the first corner the pointer is left out and the
// preview is empty.
void BuildingCommands::showPreview(std::optional<QPointF> pointer)
{
    std::vector<QPointF> line = m_corners.value_or(std::vector<QPointF>{});
    if (pointer && !line.empty())
        line.push_back(*pointer);
    m_context.plan.setPreview(std::move(line));
}

bool BuildingCommands::drawingClick(int button, QPointF at)
{
    if (!m_corners)
        return false;
    // A left click less than 0.5 from the last corner adds nothing: after (10, 10), a click at
    // (10.2, 10.2) is about 0.28 away and is dropped, one at (10, 11) is kept. Only the last
    // corner is compared. A right click with no corners left keeps the drawing on, and other
    // buttons are taken without effect.
    if (button == 2) {
        if (!m_corners->empty())
            m_corners->pop_back();
    } else if (button == 1) {
        // The second press of a double click lands where the first did: no corner of its own.
        if (m_corners->empty() || QLineF(m_corners->back(), at).length() >= 0.5)
            m_corners->push_back(at);
    } else {
        return true;
    }
    showPreview(at);
    m_context.setHelp(QStringLiteral("Disegna edificio: %1 vertici. Invio o un doppio clic "
                                     "chiudono il contorno, il tasto destro toglie l'ultimo "
                                     "vertice, Esc rinuncia.")
                          .arg(m_corners->size()));
    return true;
}

// May be called for each move of the mouse: outside a drawing it leaves the preview alone.
void BuildingCommands::pointerMoved(QPointF at)
{
    if (m_corners)
        showPreview(at);
}

// Clears the corners only once the building has passed buildingProblem. Too few corners, a
// cancelled prompt or a refused height each return with the outline still open, so finishing can
// be tried again.
void BuildingCommands::finishDrawing()
{
    if (!m_corners)
        return;
    if (m_corners->size() < 3) {
        m_context.prompts.message(Prompts::Icon::Information, drawingTitle,
                                  QStringLiteral("Un edificio ha almeno 3 vertici: cliccarne "
                                                 "altri sulla planimetria, poi premere Invio "
                                                 "(Esc rinuncia)."));
        return;
    }
    const std::optional<QString> typed = m_context.prompts.inputBox(
        QStringLiteral("Altezza (m) dell'edificio in gronda, sopra la sua base:"), drawingTitle,
        defaultDrawnHeight);
    if (!typed) {
        m_context.setHelp(QStringLiteral("Disegna edificio: il contorno è ancora aperto. Invio "
                                         "lo chiude, Esc rinuncia."));
        return;
    }
    Building building;
    // Named after its place in the site, or the next number no building has taken.
    const std::vector<Building> &buildings = m_doc.site().buildings;
    // With 3 buildings the search starts at "Edificio 4" and goes on to 5 if that is taken. It
    // starts past the count because removals leave gaps: with only "Edificio 1" and "Edificio 3"
    // left, 3 is tried, found taken, and 4 is used.
    for (std::size_t n = buildings.size() + 1; building.name.isEmpty(); ++n) {
        const QString name = QStringLiteral("Edificio %1").arg(n);
        if (std::none_of(buildings.begin(), buildings.end(),
                         [&](const Building &other) { return other.name == name; }))
            building.name = name;
    }
    // Copied, not moved: a refused height below must find the corners still there.
    building.outline = *m_corners;
    building.height = userNumber(*typed).value_or(std::numeric_limits<double>::quiet_NaN());
    // defaultFloors only gets a finite height. For NaN the 1 merely fills the field until
    // buildingProblem has judged the building.
    building.floors = std::isfinite(building.height) ? defaultFloors(building.height) : 1;
    building.environment = Environment::IndoorWithWindows;
    if (const std::optional<QString> problem = buildingProblem(building)) {
        // The corners stay: Enter asks again.
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        return;
    }
    const QString name = building.name;
    endDrawing(QStringLiteral("Edificio \"%1\" aggiunto. Nome, altezza, piani, base, ambiente e "
                              "copertura si cambiano nella finestra Edifici; Annulla lo toglie.")
                   .arg(name));
    addBuildings({std::move(building)});
}

// Outside a drawing this does nothing, so the help text on show is not replaced.
void BuildingCommands::cancelDrawing()
{
    if (m_corners)
        endDrawing(QStringLiteral("Disegno dell'edificio annullato: il sito non è cambiato."));
}

bool BuildingCommands::dropDrawing()
{
    if (!m_corners)
        return false;
    // The corners go before the signal, so a slot that asks isDrawing() gets false. A second call
    // finds no corners and sends nothing.
    m_corners.reset();
    m_context.plan.setPreview({});
    emit drawingChanged(false);
    return true;
}

// The help is set last, so that it stands over any text a slot of drawingChanged may have set.
void BuildingCommands::endDrawing(const QString &help)
{
    dropDrawing();
    m_context.setHelp(help);
}

void BuildingCommands::importClick()
{
    // Checked here, before the file dialog; importLayer does not repeat the test itself.
    if (!m_doc.ws().georeference) {
        m_context.prompts.message(
            Prompts::Icon::Critical, texts::attention,
            QStringLiteral("Il sito non è georeferenziato: gli edifici di un livello GIS si "
                           "possono importare solo dopo aver georeferenziato la planimetria "
                           "(Modifica > Georeferenzia planimetria... o una GeoTIFF)."));
        return;
    }
    const QString path = m_context.prompts.openFile(m_layerOpen);
    if (!path.isEmpty())
        importLayer(path);
}

// Reads the layer, asks which attributes to use, then imports. Each return before
// importLayerBuildings leaves the site and the remembered attributes as they were.
void BuildingCommands::importLayer(const QString &path)
{
    ReaderWait shown(
        m_context.window, m_layerOpen.title,
        QStringLiteral("Lettura del livello \"%1\"...").arg(QFileInfo(path).fileName()),
        QStringLiteral("letturaLivello"));
    const Read<MapLayer> layer = readLayerFile(path, shown.wait());
    if (!layer) {
        // Annulla gave the reading up: nothing to say.
        if (!layer.error().isEmpty())
            m_context.prompts.message(Prompts::Icon::Critical, texts::attention, layer.error());
        return;
    }
    const QString file = QFileInfo(path).fileName();
    if (layer->fields.isEmpty()) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  layerWithoutFieldsText(file));
        return;
    }
    // The attributes chosen last where the layer has them, else those it seems to hold.
    const BuildingFields guessed = guessedAllBuildingFields(layer->fields);
    const std::optional<BuildingFields> remembered = loadBuildingFields();
    // For an optional attribute a remembered empty name counts as a choice, "none", and is
    // proposed again. Otherwise the remembered name must exist in this layer: a height field "H"
    // missing from it falls back to the guessed one.
    const auto preselected = [&](QString BuildingFields::*field, bool optional) {
        if (remembered) {
            const QString &last = (*remembered).*field;
            if ((optional && last.isEmpty()) || layer->fields.contains(last))
                return last;
        }
        return guessed.*field;
    };
    ImportaEdifici dialog(layer->fields, preselected(&BuildingFields::height, false),
                          preselected(&BuildingFields::floors, true),
                          preselected(&BuildingFields::name, true), m_context.window,
                          preselected(&BuildingFields::base, false),
                          preselected(&BuildingFields::roof, false),
                          preselected(&BuildingFields::use, false), numericFields(*layer));
    if (m_context.prompts.runDialog(dialog) != QDialog::Accepted)
        return;
    // Filled by position, so the order here must follow the members of BuildingFields.
    const BuildingFields chosen{dialog.height(), dialog.floors(), dialog.name(),
                                dialog.base(),   dialog.roof(),   dialog.use()};
    const Read<BuildingsImported> imported = importLayerBuildings(m_doc, *layer, chosen, file);
    if (!imported) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, imported.error());
        return;
    }
    QString reason;
    // Saved only after an import that succeeded, so a failed one does not replace the last choice.
    // A failure to save is just a warning, since the import is already done.
    if (!saveBuildingFields(chosen, &reason))
        m_context.prompts.message(
            Prompts::Icon::Warning, texts::attention,
            QStringLiteral("Gli attributi scelti non saranno proposti la prossima volta: %1")
                .arg(reason));
    // Zero buildings is a successful import, not an error, so the attributes have been remembered
    // by now.
    if (imported->count == 0) {
        m_context.prompts.message(Prompts::Icon::Information, texts::attention,
                                  noBuildingOnPlanText(file));
        return;
    }
    const std::size_t count = imported->count;
    const int skipped = imported->skipped;
    // The file name is put in last, so a "%1" inside it is not taken for the place of the count.
    QString help = count == 1
                       ? QStringLiteral("Importato 1 edificio da \"%1\".").arg(file)
                       : QStringLiteral("Importati %1 edifici da \"%2\".").arg(count).arg(file);
    if (skipped > 0)
        help += QStringLiteral(" ") + skippedBuildingsText(skipped) + QStringLiteral(".");
    m_context.setHelp(help + QStringLiteral(" Annulla li toglie."));
}

} // namespace ondaviva
