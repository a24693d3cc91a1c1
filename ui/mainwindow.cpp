/*
 * Builds the main window and routes its events: menu actions go through one-line slots to the
 * command groups, presses and moves on the plan go through the canvas to the tool manager. The
 * constructor creates the objects in order of need: canvas, document, panel, shared context,
 * command groups, then menus and tools. Command groups reach back into the window only through the
 * context and the hooks given here. The document's changed signal refreshes the readouts and the
 * title. startUp is a separate step after construction, and endSession closes what it began.
 */
#include "ui/mainwindow.h"

#include "model/sitefile.h"
#include "surface/canvas.h"
#include "ui/canvaswidget.h"
#include "ui/commands/annotationcommands.h"
#include "ui/commands/antennacommands.h"
#include "ui/commands/buildingcommands.h"
#include "ui/commands/calibrationcommands.h"
#include "ui/commands/commandcontext.h"
#include "ui/commands/helpcommands.h"
#include "ui/commands/plancommands.h"
#include "ui/commands/printcommands.h"
#include "ui/commands/sitecommands.h"
#include "ui/commands/sitefilecommands.h"
#include "ui/commands/tablecommands.h"
#include "ui/qtprompts.h"
#include "ui/sessionguard.h"
#include "ui/sidepanel.h"
#include "ui/texts.h"
#include "ui/toolbar.h"
#include "ui/tools/buildingtool.h"
#include "ui/tools/controlpointstool.h"
#include "ui/tools/lobestool.h"
#include "ui/tools/sectiontool.h"
#include "ui/tools/toolmanager.h"
#include "work/document.h"
#include "workfiles/settings.h"
#include "workfiles/snapshots.h"

#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>

namespace ondaviva {

namespace {

// Painted at run time, so the program needs no image file for its icon.
QIcon programIcon()
{
    // An antenna mast sending waves.
    QPixmap pixmap(32, 32);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(16, 14, 10, 30);
    p.drawLine(16, 14, 22, 30);
    p.drawLine(12, 24, 20, 24);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    // Three arcs around the point (16, 12), just above the mast's top. Qt counts angles in
    // sixteenths of a degree, from three o'clock and counter-clockwise: the arc starts at 30
    // degrees and spans 120, so it ends at 150. For r = 5 the square starts at (11, 7) and is 10
    // wide.
    for (int r : {5, 10, 15})
        p.drawArc(QRectF(16 - r, 12 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    return QIcon(pixmap);
}

} // namespace

// The order of the steps matters: each object takes references to ones made before it. Canvas,
// document, panel, site and building commands and session guard are children of the window, which
// deletes them; the other command groups and the tools are held by unique_ptr.
MainWindow::MainWindow(std::unique_ptr<Prompts> prompts, QWidget *parent)
    : QMainWindow(parent), m_prompts(std::move(prompts))
{
    // Prompts passed in are kept, so a caller can answer the questions without dialogs. This comes
    // before the context, which is built from *m_prompts.
    if (!m_prompts)
        m_prompts = std::make_unique<QtPrompts>(this);
    setObjectName(QStringLiteral("ondaviva"));
    setWindowTitle(QStringLiteral("Ondaviva"));
    setWindowIcon(programIcon());
    // The panel's controls are sized for a narrow sans-serif font of about 8 points: the
    // condensed face at 7.5 points lets every caption fit its place.
    QFont panelFont(QStringLiteral("DejaVu Sans Condensed"));
    // The size is fractional, which setPointSize could not take. The font is set on the window,
    // and the child widgets inherit it.
    panelFont.setPointSizeF(7.5);
    setFont(panelFont);

    m_planCanvas =
        new Canvas(planCanvasSize, QGuiApplication::palette().color(QPalette::Base), true, this);
    // The document needs the canvas, and the panel below needs the document's worksheet, so these
    // three cannot change places.
    m_document = new Document(*m_planCanvas, this);
    m_panel = new SidePanel(m_document->ws(), this);
    setCentralWidget(m_panel);
    m_toolbar = new Toolbar(m_panel->toolbarStrip());
    // A child of the panel, so the geometry below is in the panel's coordinates, not the window's.
    m_picture1 = new CanvasWidget(m_planCanvas, 2, m_panel);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(152, 44, 644, 484);
    m_picture1->setCursor(Qt::CrossCursor);
    // A click on the plan takes the keyboard from the text boxes, so that Ctrl+Z and Ctrl+V
    // reach the menu instead of editing the power or the distance typed last.
    m_picture1->setFocusPolicy(Qt::ClickFocus);
    connect(m_picture1, &CanvasWidget::mousePressed, this, &MainWindow::picture1MouseDown);
    connect(m_picture1, &CanvasWidget::mouseMoved, this, &MainWindow::picture1MouseMove);

    // The document and the commands share this one way to write to the help box. It looks the box
    // up at each call and captures the window, so it must not be called once the window is gone.
    const auto setHelp = [this](const QString &text) { m_panel->help()->setPlainText(text); };
    m_document->setHelpSetter(setHelp);
    // All the command groups below are built on this one context, so they work on the same
    // document, canvas and prompts.
    m_context = std::make_unique<CommandContext>(
        CommandContext{*m_document, *m_planCanvas, *m_prompts, this, setHelp});
    m_siteCommands = new SiteCommands(
        *m_context,
        // A site's levels are its own: the remembered ones change only in Livelli di campo.
        SiteCommands::Hooks{[this](const FieldLevelSet &levels) { showLevels(levels); }}, this);
    // A change can alter the field under a pointer that does not move, so the readouts are worked
    // out again from the last position seen. Until the pointer has been over the plan there is no
    // such position, and the field text stays empty.
    connect(m_document, &Document::changed, this, [this] {
        m_panel->fieldAtPointer()->setText(m_lastPointer ? m_document->fieldText(*m_lastPointer)
                                                         : QString());
        m_panel->showMapPoint(m_lastPointer);
        // The site's name, once given, says which site the window holds.
        const QString name = m_document->site().info.name;
        // A site named Centro gives "Ondaviva - Centro"; without a name the bare program name
        // returns.
        setWindowTitle(name.isEmpty() ? QStringLiteral("Ondaviva")
                                      : QStringLiteral("Ondaviva - %1").arg(name));
    });
    m_buildingCommands = new BuildingCommands(*m_context, this);
    // Made before the plan commands, which take it by reference along with the site file and
    // antenna commands.
    m_calibration =
        std::make_unique<CalibrationCommands>(*m_context, m_panel->calibrationDistance(),
                                              m_panel->readoutUnit(), m_panel->distanceCaption());
    m_siteFileCommands = std::make_unique<SiteFileCommands>(
        *m_context,
        SiteFileCommands::Hooks{[this](const FieldLevelSet &levels) { showLevels(levels); },
                                [this] { m_panel->showReadoutUnit(); }});
    m_antennaCommands = std::make_unique<AntennaCommands>(
        *m_context,
        AntennaCommands::Panel{m_panel->power(), m_panel->direction(), m_panel->nextHeight(),
                               m_panel->nextTilt(), m_panel->levelDistances(),
                               [this] { m_panel->showAntenna(); }, [this] { vscroll1Change(); }});
    // The exit hook only emits exitRequested. Ending the program is left to whoever listens to
    // that signal.
    m_planCommands = std::make_unique<PlanCommands>(
        *m_context, *m_calibration, *m_siteFileCommands, *m_antennaCommands,
        PlanCommands::Hooks{[this] { vscroll1Change(); }, [this] { emit exitRequested(); }});
    m_annotationCommands = std::make_unique<AnnotationCommands>(*m_context);
    m_tableCommands = std::make_unique<TableCommands>(
        *m_context, TableCommands::Hooks{[this] { m_panel->showAntenna(); }});
    m_printCommands = std::make_unique<PrintCommands>(*m_context);
    m_helpCommands = std::make_unique<HelpCommands>(*m_context);
    // Needs the site file commands, so it comes after them. Its work starts only in startUp.
    m_sessionGuard =
        new SessionGuard(*m_document, *m_prompts, *m_siteFileCommands, m_panel->help(), this);
    buildMenus();
    // Dereferences the antenna, calibration, site and building commands, so all four must exist by
    // now.
    wireTools();
    // The toolbar's buttons run the same commands as the menu items.
    m_toolbar->runMenuCommandsOf(this);
    // The restored window: a client area of 792 x 535 under the menu bar, widened to the
    // canvas's right border, so that the whole canvas shows.
    const QRect canvas = m_picture1->geometry();
    // right() and bottom() are the last pixels inside, hence the + 1. With the geometry set above,
    // the canvas ends at 152 + 644 = 796, which wins over 792, and at 44 + 484 = 528, which loses
    // to 535.
    resize(std::max(792, canvas.right() + 1),
           menuBar()->sizeHint().height() + std::max(535, canvas.bottom() + 1));
}

// Defined here, not in the header, because the unique_ptr members need the full types that the
// header only declares. Members go in reverse order of declaration: the tool manager before the
// tools, the tools before the command groups they refer to, then the context, and the prompts
// last. The canvas, the document and the panel are still there meanwhile, as Qt deletes child
// objects later.
MainWindow::~MainWindow() = default;

Canvas &MainWindow::dialCanvas()
{
    return m_panel->dialCanvas();
}

// The tools are made before their manager, which starts with the lobes tool as its default. A new
// tool needs a member declared after its commands and before the manager, to keep the order of
// destruction.
void MainWindow::wireTools()
{
    m_lobesTool = std::make_unique<LobesTool>(*m_antennaCommands, *m_calibration, *m_siteCommands);
    m_buildingTool = std::make_unique<BuildingTool>(*m_buildingCommands);
    m_sectionTool = std::make_unique<SectionTool>(*m_siteCommands);
    m_controlPointsTool = std::make_unique<ControlPointsTool>(*m_calibration);
    m_tools = std::make_unique<ToolManager>(*m_lobesTool);
    // Disegna starts from the Edifici window; Enter, a double click or Esc ends it.
    connect(m_buildingCommands, &BuildingCommands::drawingChanged, m_tools.get(),
            [this] { m_tools->follow(*m_buildingTool); });
    // Unlike the Enter shortcuts below, this one stays enabled whatever tool is active.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_tools.get(), &ToolManager::escape);
    // Enter reaches the active tool only when it takes it (a building's outline), so that it
    // reaches the boxes at any other time.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt tells the main Return key from the keypad's Enter, so each gets its own shortcut.
        auto *enter = new QShortcut(QKeySequence(key), this);
        // An enabled shortcut takes the key before the focused widget sees it. It starts disabled,
        // so the boxes get Enter until a tool that wants it becomes active.
        enter->setEnabled(false);
        connect(enter, &QShortcut::activated, m_tools.get(), &ToolManager::enter);
        // Runs at each change of tool and asks the new one at once, so the signal must carry a
        // tool, never null.
        connect(m_tools.get(), &ToolManager::activeToolChanged, enter,
                [enter](Tool *tool) { enter->setEnabled(tool->takesEnter()); });
    }
    connect(m_picture1, &CanvasWidget::doubleClicked, m_tools.get(),
            [this](int button, float x, float y) { m_tools->doubleClick(button, QPointF(x, y)); });
    // Clicks awaited on a plan that went would land on the next one: given up, the help box
    // goes on as for any new plan.
    connect(m_document, &Document::planTaken, this, [this] {
        // The help text changes only when awaited clicks were really given up; otherwise the text
        // already shown stays.
        if (m_tools->dropArmed())
            m_context->setHelp(texts::help2);
    });
}

// Builds the menu bar from a local table, one row for each item. To add a command, write a slot
// without parameters and a row that names it. The order of the rows is the order on screen. The
// row "mannulla", for example, becomes an action of that object name under "Modifica", with
// Ctrl+Z, and calls mannullaClick.
void MainWindow::buildMenus()
{
    struct Item
    {
        // Becomes the action's object name, by which code can find the action whatever its caption
        // says.
        const char *name;
        const char *caption;
        // An empty sequence, written {} in the table, means no shortcut.
        QKeySequence shortcut;
        void (MainWindow::*command)();
    };
    struct Menu
    {
        const char *name;
        const char *caption;
        // An initializer_list does not own its elements. They live as long as the table, so the
        // items must be read before this function returns and not be kept.
        std::initializer_list<Item> items;
    };
    const Menu menus[] = {
        {"mfile",
         "File",
         {{"maprimappa", "Apri planimetria o sezione", {}, &MainWindow::maprimappaClick},
          {"mapriantenna", "Apri antenna", {}, &MainWindow::mapriantennaClick},
          {"msalva", "Salva", {}, &MainWindow::msalvaClick},
          {"mstampa", "Stampa", {}, &MainWindow::mstampaClick},
          {"mapresito", "Apri sito...", {}, &MainWindow::mapresitoClick},
          {"msalvasito", "Salva sito...", {}, &MainWindow::msalvasitoClick},
          {"mrelazione", "Relazione PDF...", {}, &MainWindow::mrelazioneClick},
          {"mexit", "Exit", {}, &MainWindow::mexitClick},
          {"mimportasorgenti", "Importa sorgenti...", {}, &MainWindow::mimportasorgentiClick},
          {"mesportasorgenti", "Esporta sorgenti...", {}, &MainWindow::mesportasorgentiClick},
          {"mimportapunti", "Importa punti...", {}, &MainWindow::mimportapuntiClick},
          {"mgeojson", "Esporta GeoJSON...", {}, &MainWindow::mgeojsonClick}}},
        {"msettings",
         "Modifica",
         {{"mannulla", "Annulla", QKeySequence(Qt::CTRL | Qt::Key_Z), &MainWindow::mannullaClick},
          {"mincolla", "Incolla immagine", QKeySequence(Qt::CTRL | Qt::Key_V),
           &MainWindow::mincollaClick},
          {"mcanccal", "Cancella calibrazione", {}, &MainWindow::mcanccalClick},
          {"mcancrif", "Cancella riferimento", {}, &MainWindow::mcancrifClick},
          {"mscaladisegno",
           "Calibra con la scala del disegno...",
           {},
           &MainWindow::mscaladisegnoClick},
          {"mgeoref", "Georeferenzia planimetria...", {}, &MainWindow::mgeorefClick}}},
        {"minser",
         "Inserisci",
         {{"mbuss", "Punti Cardinali", {}, &MainWindow::mbussClick},
          {"mraggio", "Circonferenza", {}, &MainWindow::mraggioClick},
          {"mscala", "Scala", {}, &MainWindow::mscalaClick},
          {"mlegenda", "Legenda", {}, &MainWindow::mlegendaClick}}},
        {"msito",
         "Sito",
         {{"msorgenti", "Sorgenti...", {}, &MainWindow::msorgentiClick},
          {"mcampo", "Campo totale", {}, &MainWindow::mcampoClick},
          {"mcancsito", "Cancella sito", {}, &MainWindow::mcancsitoClick},
          {"mlivelli", "Livelli di campo...", {}, &MainWindow::mlivelliClick},
          {"mpunti", "Punti di verifica...", {}, &MainWindow::mpuntiClick},
          {"mverifica", "Verifica limiti...", {}, &MainWindow::mverificaClick},
          {"mquote", "Quote di valutazione...", {}, &MainWindow::mquoteClick},
          {"msezione", "Sezione verticale...", {}, &MainWindow::msezioneClick},
          {"mridisegna", "Ridisegna dal sito", {}, &MainWindow::mridisegnaClick},
          {"mdati", "Dati del sito...", {}, &MainWindow::mdatiClick},
          {"medifici", "Edifici...", {}, &MainWindow::medificiClick}}},
        {"melp",
         "Help",
         {{"mabaut", "About", {}, &MainWindow::mabautClick},
          {"minfoant", "Informazioni antenna", {}, &MainWindow::minfoantClick},
          {"minfo", "Informazioni generali", {}, &MainWindow::minfoClick},
          {"mlicenza", "Licenza", {}, &MainWindow::mlicenzaClick}}},
    };
    for (const Menu &m : menus) {
        // Captions are read as UTF-8, so they may hold accented letters; object names are plain
        // Latin-1.
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const Item &item : m.items) {
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setShortcut(item.shortcut);
            // A row with a null command still gives an entry, but one that does nothing. The
            // connection keeps its own copy of the member pointer, so it does not depend on the
            // table. The checked flag sent by triggered is dropped, as the slots take no argument.
            if (item.command)
                connect(action, &QAction::triggered, this, item.command);
        }
    }
}

// Call once, after the constructor. The defaults are set first and the answer about lost work is
// handed on last; in the other order the scale, the levels and the help text set here would
// replace those of a reopened session.
void MainWindow::startUp()
{
    // Asked before the window shows: the answer decides what it shows.
    const bool reopenLostWork = m_sessionGuard->askAboutLostWork();
    m_document->ws().piValue = singlePi();
    // The angle box and the arrows show the same direction, so both get 90 and start in agreement.
    m_panel->direction()->setText(QStringLiteral("90"));
    m_panel->directionArrows()->setValue(90);
    // Places the window for when it is later restored from maximised. On a free area of 1920
    // pixels from 0, a window 796 wide gets x = 959 - 397 = 562. Without a primary screen the
    // position is left to the system.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    showMaximized();
    // Runs the handler of the arrows by hand, so that the panel takes up the starting direction
    // whether or not setValue caused a change.
    vscroll1Change();
    m_document->ws().metresPerPixel = 1.0f;
    m_panel->help()->setPlainText(texts::help1);
    showLevels(loadLevels());
    // Takes the canvas as start-up leaves it, before the session guard acts on the answer.
    writeStartupSnapshot(*m_planCanvas);
    m_sessionGuard->start(reopenLostWork);
}

// Ends the session guard and nothing more: it closes no window and does not quit the program.
void MainWindow::endSession()
{
    m_sessionGuard->end();
}

void MainWindow::mimportasorgentiClick()
{
    m_tableCommands->importSourcesClick();
}

void MainWindow::mesportasorgentiClick()
{
    m_tableCommands->exportSourcesClick();
}

void MainWindow::mimportapuntiClick()
{
    m_tableCommands->importPointsClick();
}

void MainWindow::maprimappaClick()
{
    m_planCommands->maprimappaClick();
}

void MainWindow::mscaladisegnoClick()
{
    m_planCommands->mscaladisegnoClick();
}

// The tool manager is told after the command has run, so that it sees the state in which the
// command left the calibration. The vertical section below keeps the same order.
void MainWindow::mgeorefClick()
{
    m_calibration->mgeorefClick();
    m_tools->follow(*m_controlPointsTool);
}

void MainWindow::mincollaClick()
{
    m_planCommands->mincollaClick();
}

void MainWindow::msalvaClick()
{
    m_planCommands->msalvaClick();
}

// Once printing returns, the panel is brought back in line with the direction arrows.
void MainWindow::mstampaClick()
{
    m_printCommands->mstampaClick();
    vscroll1Change();
}

void MainWindow::mapriantennaClick()
{
    m_antennaCommands->mapriantennaClick();
}

void MainWindow::mannullaClick()
{
    m_planCommands->mannullaClick();
}

void MainWindow::msorgentiClick()
{
    m_siteCommands->msorgentiClick();
}

void MainWindow::mcampoClick()
{
    m_siteCommands->mcampoClick();
}

void MainWindow::mpuntiClick()
{
    m_siteCommands->mpuntiClick();
}

// The command goes first and the manager second, as for georeferencing, so that the next clicks on
// the plan can reach the section tool.
void MainWindow::msezioneClick()
{
    m_siteCommands->msezioneClick();
    m_tools->follow(*m_sectionTool);
}

void MainWindow::mridisegnaClick()
{
    m_siteCommands->mridisegnaClick();
}

void MainWindow::mdatiClick()
{
    m_siteCommands->mdatiClick();
}

void MainWindow::medificiClick()
{
    m_buildingCommands->medificiClick();
}

void MainWindow::mquoteClick()
{
    m_siteCommands->mquoteClick();
}

void MainWindow::mverificaClick()
{
    m_siteCommands->mverificaClick();
}

void MainWindow::mcancsitoClick()
{
    m_siteCommands->mcancsitoClick();
}

void MainWindow::mapresitoClick()
{
    m_siteFileCommands->mapresitoClick();
}

void MainWindow::msalvasitoClick()
{
    m_siteFileCommands->msalvasitoClick();
}

void MainWindow::mrelazioneClick()
{
    m_siteFileCommands->mrelazioneClick();
}

void MainWindow::mgeojsonClick()
{
    m_siteFileCommands->mgeojsonClick();
}

void MainWindow::mlivelliClick()
{
    m_siteCommands->mlivelliClick();
}

// New levels come in through here from start-up, the site commands and the site file commands, so
// the document and the panel hold the same set. Nothing is saved here: the levels of an opened
// site do not become the remembered ones. The panel is also told whether a lobe has been drawn
// since the load.
void MainWindow::showLevels(const FieldLevelSet &levels)
{
    m_document->setLevels(levels);
    m_panel->showLevels(levels, m_document->lobeDrawnSinceLoad());
}

// Closes nothing itself. The plan commands get the request and answer through the exit hook set in
// the constructor, which emits exitRequested.
void MainWindow::mexitClick()
{
    m_planCommands->mexitClick();
}

void MainWindow::mbussClick()
{
    m_annotationCommands->mbussClick();
}

void MainWindow::mscalaClick()
{
    m_annotationCommands->mscalaClick();
}

void MainWindow::mlegendaClick()
{
    m_annotationCommands->mlegendaClick();
}

void MainWindow::mraggioClick()
{
    m_annotationCommands->mraggioClick();
}

void MainWindow::mabautClick()
{
    m_helpCommands->mabautClick();
}

void MainWindow::minfoantClick()
{
    m_antennaCommands->minfoantClick();
}

void MainWindow::mlicenzaClick()
{
    m_helpCommands->mlicenzaClick();
}

void MainWindow::minfoClick()
{
    m_helpCommands->minfoClick();
}

// Moves the canvas's current point to the press and gives the tool the position that the canvas
// reports, not the raw coordinates of the event. What a press does is up to the active tool.
void MainWindow::picture1MouseDown(int button, int shift, float x, float y)
{
    // A press on the frame around the canvas places nothing: a site keeps no position off it.
    if (!placesOnCanvas(x, y))
        return;
    // Moving the point must leave no mark on the plan. The style is not put back afterwards, so
    // drawing code must set the style it needs.
    m_planCanvas->setDrawStyle(Canvas::DrawStyle::Invisible);
    m_planCanvas->setPoint(QPointF(x, y));
    m_tools->press(button, shift, m_planCanvas->currentPosition());
}

// False means the file was refused, so a caller can tell without reading the message.
bool MainWindow::openGivenFile(const QString &path)
{
    return m_planCommands->openGivenFile(path);
}

bool MainWindow::openPlan(const QString &path)
{
    return m_planCommands->openPlan(path);
}

bool MainWindow::openAntenna(const QString &path)
{
    return m_antennaCommands->openAntenna(path);
}

void MainWindow::drawLobes()
{
    m_antennaCommands->drawLobes();
}

void MainWindow::markPoint()
{
    m_calibration->markPoint();
}

void MainWindow::mcanccalClick()
{
    m_calibration->mcanccalClick();
}

void MainWindow::mcancrifClick()
{
    m_calibration->mcancrifClick();
}

// Follows the pointer for the readouts and the active tool. Unlike a press, a move over the frame
// is passed on too. It changes the canvas's current point, so code that draws from a point must
// set its own first.
void MainWindow::picture1MouseMove(int, int, float x, float y)
{
    m_planCanvas->setDrawStyle(Canvas::DrawStyle::Invisible);
    m_planCanvas->setPoint(QPointF(x, y));
    m_panel->showPointer(m_planCanvas->currentPosition());
    // Kept for the changed handler in the constructor, which needs it while the pointer rests. It
    // must be set before the lines below read it.
    m_lastPointer = m_planCanvas->currentPosition();
    m_tools->move(*m_lastPointer);
    m_panel->fieldAtPointer()->setText(m_document->fieldText(*m_lastPointer));
    m_panel->showMapPoint(m_lastPointer);
}

void MainWindow::picture2Mouse(int button, int, float x, float y)
{
    m_panel->dialMouse(button, QPointF(x, y));
}

// Here the arrows lead and the panel follows; text2Change is the reverse, with the typed angle
// leading. Start-up, printing and the hooks of the antenna and plan commands also call this to
// refresh the direction when no arrow was clicked.
void MainWindow::vscroll1Change()
{
    m_panel->followDirectionArrows();
}

void MainWindow::text2Change()
{
    m_panel->followDirectionBox();
}

} // namespace ondaviva
