#pragma once

#include "model/levels.h"
#include "model/worksheet.h"
#include "ui/prompts.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;
class QAction;
class QPrinter;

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
class SiteCommands;
class SiteFileCommands;
class Toolbar;
struct CommandContext;

// The main window: side panel, menus, help box and the plan canvas. It holds the document
// and wires each user event to its routine.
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
    Canvas &dialCanvas() { return *m_dialCanvas; }
    CommandContext &context() { return *m_context; }
    SiteCommands &siteCommands() { return *m_siteCommands; }
    BuildingCommands &buildingCommands() { return *m_buildingCommands; }
    SiteFileCommands &siteFileCommands() { return *m_siteFileCommands; }
    SessionGuard &sessionGuard() { return *m_sessionGuard; }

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
    void buildPanel(QWidget *client);
    void buildMenus();
    // The loaded antenna's name, gain and the controls of its lobe kind.
    void showAntenna();
    void setPanelForLobeKind();
    // Uses the levels for everything that shows one: captions, boxes, lobes, legend, site.
    void showLevels(const FieldLevelSet &levels);
    // The read-out's E and N of the pointer, shown only where the plan is on the map.
    void showMapPoint();

    std::unique_ptr<Prompts> m_prompts;
    Canvas *m_planCanvas = nullptr;
    Canvas *m_dialCanvas = nullptr;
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

    Toolbar *m_toolbar = nullptr;

    CanvasWidget *m_picture1 = nullptr;
    CanvasWidget *m_picture2 = nullptr;
    QLabel *m_label8 = nullptr;
    QLabel *m_label12 = nullptr;
    QLabel *m_label13 = nullptr;
    QLabel *m_label14 = nullptr;
    QLabel *m_label16 = nullptr;
    QLabel *m_label17 = nullptr;
    QLabel *m_label22 = nullptr;
    QLabel *m_label24 = nullptr;
    QLabel *m_label5[4] = {};
    QLabel *m_mapPoint = nullptr; // the pointer's E and N, when the plan is on the map
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QLineEdit *m_text3 = nullptr;
    QLineEdit *m_text4 = nullptr;
    QLineEdit *m_text10 = nullptr;
    QLineEdit *m_text11 = nullptr; // the total field at the pointer
    QLineEdit *m_text12 = nullptr; // the next horizontal source's height, metres
    QLineEdit *m_text13 = nullptr; // and its mechanical tilt, degrees
    QLabel *m_label26 = nullptr;   // their captions
    QLabel *m_label27 = nullptr;
    QLineEdit *m_levelBoxes[4] = {}; // Text8, Text7, Text6, Text5: the levels in drawing order
    std::array<QLabel *, 4> m_levelCaptions{}; // Label18 ... Label21: highest level first
    QPlainTextEdit *m_text9 = nullptr;
    QScrollBar *m_vscroll1 = nullptr;
};

} // namespace ondaviva
