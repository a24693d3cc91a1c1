#pragma once

#include "model/compliance.h"
#include "model/site.h"
#include "ui/prompts.h"

#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace ondaviva {

class Document;
class Edifici;
struct CommandContext;

// The buildings of the site: the window "Edifici" and its edits, the outline drawn corner by
// corner on the plan, and the buildings read from a map layer. Every edit is one undo step.
class BuildingCommands : public QObject
{
    Q_OBJECT
public:
    explicit BuildingCommands(CommandContext &context, QObject *parent = nullptr);

    // Sito > Edifici...: opens the window, or brings it to the front.
    void medificiClick();

    // "Disegna": the next left clicks on the plan are a new building's corners, until Enter
    // or a double click closes the outline; Esc gives up.
    void startDrawing();
    bool isDrawing() const { return m_corners.has_value(); }
    // A click on the plan while drawing: true when the drawing took it. A left click adds a
    // corner, a right click takes the last one back.
    bool drawingClick(int button, QPointF at);
    // The pointer over the plan while drawing: the outline's preview follows it.
    void pointerMoved(QPointF at);
    // Enter or a double click: closes the outline, asks the height and adds the building. With
    // fewer than 3 corners it says so and the drawing goes on.
    void finishDrawing();
    // Esc: gives up the outline being drawn, if any.
    void cancelDrawing();
    // Gives up a drawing without a word, for a plan that went: whether one was being drawn.
    bool dropDrawing();

    // "Importa...": the buildings of a map layer, on a georeferenced site.
    void importClick();
    // The buildings of the layer in the file, the attributes asked.
    void importLayer(const QString &path);
    // The buildings added at the end of the site, drawn on the plan, as one undo step; false,
    // with a message, when the site would hold more than maxSiteBuildings.
    bool addBuildings(std::vector<Building> buildings);

signals:
    // The drawing started or ended: Enter closes an outline only while one is being drawn.
    void drawingChanged(bool drawing);

private:
    void refreshWindow();
    void showPreview(std::optional<QPointF> pointer = std::nullopt);
    void endDrawing(const QString &help);
    // The site with `change` made to building `index`, when buildingProblem() lets it; else the
    // message, and the window shows the values as they were.
    void editBuilding(int index, const std::function<void(Building &)> &change);
    void typeValue(int index, int column, const QString &text);
    void removeBuilding(int index);

    CommandContext &m_context;
    Document &m_doc;
    QPointer<Edifici> m_window;
    std::optional<std::pair<Site, Norm>> m_shown;  // what the window shows the verdicts of
    std::optional<std::vector<QPointF>> m_corners; // drawing; the corners clicked so far
    FileDialogSettings m_layerOpen;
};

} // namespace ondaviva
