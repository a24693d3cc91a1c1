#pragma once

#include "model/levels.h"
#include "model/worksheet.h"
#include "ui/prompts.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

namespace ondaviva {

class AnnotationCommands;
class AntennaCommands;
class BuildingCommands;
class TableCommands;
class CalibrationCommands;
class Canvas;
class CanvasWidget;
class Document;
class HelpCommands;
class PlanCommands;
class PrintCommands;
class SessionGuard;
class SidePanel;
class SiteCommands;
class SiteFileCommands;
class Toolbar;
class BuildingTool;
class ControlPointsTool;
class LobesTool;
class SectionTool;
class ToolManager;
struct CommandContext;

// The main window: side panel, menus, help box and the plan canvas. It holds the document
// and wires each user event to its command; the plan's clicks go to the active tool.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Without prompts the window shows the standard dialogs.
    explicit MainWindow(std::unique_ptr<Prompts> prompts = nullptr, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The load routine: initialises the state and the canvas, shows the window maximised,
    // writes the first help text and takes the first snapshot.
    void startUp();
    // A clean end (Exit, or the window closed): the work is kept as the last session.
    void endSession();

    Document &document() { return *m_document; }
    Canvas &planCanvas() { return *m_planCanvas; }
    Canvas &dialCanvas();
    CommandContext &context() { return *m_context; }
    SiteCommands &siteCommands() { return *m_siteCommands; }
    BuildingCommands &buildingCommands() { return *m_buildingCommands; }
    SiteFileCommands &siteFileCommands() { return *m_siteFileCommands; }
    SessionGuard &sessionGuard() { return *m_sessionGuard; }
    SidePanel &panel() { return *m_panel; }
    ToolManager &tools() { return *m_tools; }

    // The commands, as the menus, the toolbar and the command line start them.
    // A file named on the command line: a site file, a plan or an antenna file, opened as
    // its command would open it. False when it was refused (after the message).
    bool openGivenFile(const QString &path);
    bool openPlan(const QString &path);
    bool openAntenna(const QString &path);

    void maprimappaClick();
    void mapriantennaClick();
    void msalvaClick();
    void mstampaClick();
    void mincollaClick();
    void mannullaClick();
    void mcanccalClick();
    void mcancrifClick();
    void mscaladisegnoClick();
    void mgeorefClick();
    void mexitClick();
    void mbussClick();
    void mscalaClick();
    void mlegendaClick();
    void mraggioClick();
    void mabautClick();
    void minfoantClick();
    void minfoClick();
    void mlicenzaClick();
    void msorgentiClick();
    void mcampoClick();
    void mcancsitoClick();
    void mpuntiClick();
    void mverificaClick();
    void mquoteClick();
    void msezioneClick();
    void mridisegnaClick();
    void mdatiClick();
    void medificiClick();
    void mlivelliClick();
    void mapresitoClick();
    void msalvasitoClick();
    void mgeojsonClick();
    void mrelazioneClick();
    void mimportasorgentiClick();
    void mesportasorgentiClick();
    void mimportapuntiClick();

    // The canvas events.
    void picture1MouseDown(int button, int shift, float x, float y);
    void drawLobes();
    void markPoint();
    void picture1MouseMove(int button, int shift, float x, float y);
    void picture2Mouse(int button, int shift, float x, float y);

    // The direction control: the change handlers of the spin arrows and the angle box.
    void vscroll1Change();
    void text2Change();

signals:
    // The user confirmed Exit: the program ends.
    void exitRequested();

private:
    void buildMenus();
    // The click modes, Esc, Enter and the double click.
    void wireTools();
    // Uses the levels for everything that shows one: captions, boxes, lobes, legend, site.
    void showLevels(const FieldLevelSet &levels);

    std::unique_ptr<Prompts> m_prompts;
    Canvas *m_planCanvas = nullptr;
    Document *m_document = nullptr; // the work
    std::unique_ptr<CommandContext> m_context;
    std::unique_ptr<CalibrationCommands> m_calibration;
    SiteCommands *m_siteCommands = nullptr;
    BuildingCommands *m_buildingCommands = nullptr;
    std::unique_ptr<SiteFileCommands> m_siteFileCommands;
    std::unique_ptr<AntennaCommands> m_antennaCommands;
    std::unique_ptr<PlanCommands> m_planCommands;
    std::unique_ptr<AnnotationCommands> m_annotationCommands;
    std::unique_ptr<PrintCommands> m_printCommands;
    std::unique_ptr<HelpCommands> m_helpCommands;
    std::unique_ptr<TableCommands> m_tableCommands;
    SessionGuard *m_sessionGuard = nullptr; // keeps the work in temp/ as it goes
    std::optional<QPointF> m_lastPointer;   // where the pointer was last seen on the plan

    std::unique_ptr<LobesTool> m_lobesTool; // the default: lobes, points and marks
    std::unique_ptr<BuildingTool> m_buildingTool;
    std::unique_ptr<SectionTool> m_sectionTool;
    std::unique_ptr<ControlPointsTool> m_controlPointsTool;
    std::unique_ptr<ToolManager> m_tools;

    SidePanel *m_panel = nullptr;
    Toolbar *m_toolbar = nullptr;
    CanvasWidget *m_picture1 = nullptr;
};

} // namespace ondaviva
