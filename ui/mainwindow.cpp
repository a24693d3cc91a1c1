#include "ui/mainwindow.h"

#include "model/annotationlayout.h"
#include "model/calibration.h"
#include "model/exposure.h"
#include "model/georeference.h"
#include "model/numbers.h"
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
#include "ui/dial.h"
#include "ui/document.h"
#include "ui/menushortcuts.h"
#include "ui/panelplaces.h"
#include "ui/qtprompts.h"
#include "ui/sessionguard.h"
#include "ui/texts.h"
#include "ui/toolbar.h"
#include "workfiles/settings.h"
#include "workfiles/snapshots.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondaviva {

namespace {

using namespace panel;

// The client area below the menu bar: button-face background and the etched lines across
// the top, above and below the toolbar strip.
class ClientArea : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QColor grey(128, 128, 128);
        for (int top : {0, 39}) {
            p.setPen(grey);
            p.drawLine(0, top, 791, top);
            p.setPen(Qt::white);
            p.drawLine(0, top + 1, 789, top + 1);
            p.drawLine(0, top + 2, 789, top + 2);
        }
    }
};

QColor systemColor(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(role);
}

// Colours the background of a control with the menu colour and its text with the window
// text colour.
void useMenuColour(QWidget *w)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, systemColor(QPalette::Window));
    pal.setColor(QPalette::Base, systemColor(QPalette::Window));
    pal.setColor(QPalette::WindowText, systemColor(QPalette::WindowText));
    pal.setColor(QPalette::Text, systemColor(QPalette::WindowText));
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

QIcon programIcon()
{
    // An antenna mast sending waves.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(16, 14, 10, 30);
    p.drawLine(16, 14, 22, 30);
    p.drawLine(12, 24, 20, 24);
    p.setPen(QPen(QColor(255, 0, 0), 2));
    for (int r : {5, 10, 15})
        p.drawArc(QRectF(16 - r, 12 - r, 2 * r, 2 * r), 30 * 16, 120 * 16);
    return QIcon(pixmap);
}

} // namespace

MainWindow::MainWindow(std::unique_ptr<Prompts> prompts, QWidget *parent)
    : QMainWindow(parent), m_prompts(std::move(prompts))
{
    if (!m_prompts)
        m_prompts = std::make_unique<QtPrompts>(this);
    setObjectName(QStringLiteral("ondaviva"));
    setWindowTitle(QStringLiteral("Ondaviva"));
    setWindowIcon(programIcon());
    // The panel's controls are sized for a narrow sans-serif font of about 8 points: the
    // condensed face at 7.5 points lets every caption fit its place.
    QFont panelFont(QStringLiteral("DejaVu Sans Condensed"));
    panelFont.setPointSizeF(7.5);
    setFont(panelFont);

    auto *client = new ClientArea(this);
    client->setObjectName(QStringLiteral("client"));
    QPalette pal = client->palette();
    pal.setColor(QPalette::Window, systemColor(QPalette::Button));
    client->setPalette(pal);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    buildPanel(client);
    m_document = new Document(*m_planCanvas, this);
    const auto setHelp = [this](const QString &text) { m_text9->setPlainText(text); };
    m_document->setHelpSetter(setHelp);
    m_context = std::make_unique<CommandContext>(
        CommandContext{*m_document, *m_planCanvas, *m_prompts, this, setHelp});
    m_siteCommands = new SiteCommands(
        *m_context,
        // A site's levels are its own: the remembered ones change only in Livelli di campo.
        SiteCommands::Hooks{[this](const FieldLevelSet &levels) { showLevels(levels); }}, this);
    connect(m_document, &Document::changed, this, [this] {
        m_text11->setText(m_lastPointer ? m_document->fieldText(*m_lastPointer) : QString());
        showMapPoint();
        // The site's name, once given, says which site the window holds.
        const QString name = m_document->site().info.name;
        setWindowTitle(name.isEmpty() ? QStringLiteral("Ondaviva")
                                      : QStringLiteral("Ondaviva - %1").arg(name));
    });
    m_buildingCommands = new BuildingCommands(*m_context, this);
    m_calibration =
        std::make_unique<CalibrationCommands>(*m_context, m_text4, m_label16, m_label17);
    m_siteFileCommands = std::make_unique<SiteFileCommands>(
        *m_context,
        SiteFileCommands::Hooks{[this](const FieldLevelSet &levels) { showLevels(levels); },
                                [this] {
                                    const bool calibrated =
                                        isCalibrated(m_document->ws().metresPerPixel);
                                    m_label16->setText(unitCaption(calibrated));
                                    m_label17->setText(distanceCaption(calibrated));
                                }});
    m_antennaCommands = std::make_unique<AntennaCommands>(
        *m_context,
        AntennaCommands::Panel{m_text3,
                               m_text2,
                               m_text12,
                               m_text13,
                               {m_levelBoxes[0], m_levelBoxes[1], m_levelBoxes[2], m_levelBoxes[3]},
                               [this] { showAntenna(); },
                               [this] { vscroll1Change(); }});
    m_planCommands = std::make_unique<PlanCommands>(
        *m_context, *m_calibration, *m_siteFileCommands, *m_antennaCommands,
        PlanCommands::Hooks{[this] { vscroll1Change(); }, [this] { emit exitRequested(); }});
    m_annotationCommands = std::make_unique<AnnotationCommands>(*m_context);
    m_tableCommands = std::make_unique<TableCommands>(
        *m_context, TableCommands::Hooks{[this] { showAntenna(); }});
    m_printCommands = std::make_unique<PrintCommands>(*m_context);
    m_helpCommands = std::make_unique<HelpCommands>(*m_context);
    m_sessionGuard = new SessionGuard(*m_document, *m_prompts, *m_siteFileCommands, m_text9, this);
    buildMenus();
    // Esc gives up picking a section's points.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, m_siteCommands, &SiteCommands::cancelSection);
    connect(escape, &QShortcut::activated, this, [this] { m_calibration->cancelControlPoints(); });
    connect(escape, &QShortcut::activated, m_buildingCommands, &BuildingCommands::cancelDrawing);
    // Enter closes a building's outline; only while one is drawn, so that it reaches the boxes
    // at any other time.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *enter = new QShortcut(QKeySequence(key), this);
        enter->setEnabled(false);
        connect(enter, &QShortcut::activated, m_buildingCommands, &BuildingCommands::finishDrawing);
        connect(m_buildingCommands, &BuildingCommands::drawingChanged, enter,
                &QShortcut::setEnabled);
    }
    connect(m_picture1, &CanvasWidget::doubleClicked, this, [this](int button, float, float) {
        if (button == 1)
            m_buildingCommands->finishDrawing();
    });
    // Clicks awaited on a plan that went would land on the next one: given up, the help box
    // goes on as for any new plan.
    connect(m_document, &Document::planTaken, this, [this] {
        const bool controlPoints = m_calibration->dropControlPoints();
        const bool building = m_buildingCommands->dropDrawing();
        if (m_siteCommands->dropSection() || controlPoints || building)
            m_context->setHelp(texts::help2);
    });
    // The toolbar's buttons run the same commands as the menu items.
    m_toolbar->runMenuCommandsOf(this);
    // The restored window: a client area of 792 x 535 under the menu bar, widened to the
    // canvas's right border, so that the whole canvas shows.
    const QRect canvas = m_picture1->geometry();
    resize(std::max(792, canvas.right() + 1),
           menuBar()->sizeHint().height() + std::max(535, canvas.bottom() + 1));
}

MainWindow::~MainWindow() = default;

void MainWindow::buildPanel(QWidget *client)
{
    auto *strip = new QWidget(client);
    strip->setObjectName(QStringLiteral("v"));
    strip->setGeometry(0, 2, 466, 37);
    useMenuColour(strip);
    m_toolbar = new Toolbar(strip);

    for (const Place &p : labelPlaces) {
        auto *label = new QLabel(QString::fromUtf8(p.text), client);
        label->setObjectName(QString::fromLatin1(p.name));
        label->setGeometry(p.x, p.y, p.w, p.h);
        label->setAlignment(alignmentOf(p.look));
        label->setWordWrap(p.look & Wrapped);
        if (p.look & Border)
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        if (p.look & MenuColour)
            useMenuColour(label);
        label->setVisible(!(p.look & Hidden));
    }
    auto *label11 = client->findChild<QLabel *>(QStringLiteral("Label11"));
    QFont bigger = label11->font();
    bigger.setPointSizeF(9.75);
    label11->setFont(bigger);

    auto label = [client](const char *name) {
        return client->findChild<QLabel *>(QString::fromLatin1(name));
    };
    m_label8 = label("Label8");
    m_label12 = label("Label12");
    m_label13 = label("Label13");
    m_label14 = label("Label14");
    m_label16 = label("Label16");
    m_label17 = label("Label17");
    m_label22 = label("Label22");
    m_label24 = label("Label24");
    m_label26 = label("Label26");
    m_label27 = label("Label27");
    m_levelCaptions = {label("Label18"), label("Label19"), label("Label20"), label("Label21")};
    for (int i = 0; i < 4; ++i)
        m_label5[i] = label(QStringLiteral("Label5_%1").arg(i).toLatin1().constData());
    // Right of the toolbar strip, between the etched lines: the panel has no room left.
    m_mapPoint = new QLabel(client);
    m_mapPoint->setObjectName(QStringLiteral("LabelEN"));
    m_mapPoint->setGeometry(472, 12, 316, 17);
    m_mapPoint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_mapPoint->hide();

    // The spin arrows lie under the angle and tilt boxes, so they are made first.
    m_vscroll1 = new QScrollBar(Qt::Vertical, client);
    m_vscroll1->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll1->setGeometry(109, 239, 25, 49);
    m_vscroll1->setRange(0, 32767);
    m_vscroll1->setValue(10);
    m_vscroll1->hide();

    for (const Place &p : boxPlaces) {
        auto *box = new QLineEdit(QString::fromUtf8(p.text), client);
        box->setObjectName(QString::fromLatin1(p.name));
        box->setGeometry(p.x, p.y, p.w, p.h);
        box->setAlignment(alignmentOf(p.look));
        if (p.look & MenuColour)
            useMenuColour(box);
        box->setVisible(!(p.look & Hidden));
    }
    auto box = [client](const char *name) {
        return client->findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    m_text1 = box("Text1");
    m_text2 = box("Text2");
    m_text3 = box("Text3");
    m_text4 = box("Text4");
    m_text10 = box("Text10");
    m_text11 = box("Text11");
    m_text11->setReadOnly(true);
    m_text12 = box("Text12");
    m_text13 = box("Text13");
    m_levelBoxes[0] = box("Text8");
    m_levelBoxes[1] = box("Text7");
    m_levelBoxes[2] = box("Text6");
    m_levelBoxes[3] = box("Text5");
    m_text2->setMaxLength(3);

    m_text9 = new QPlainTextEdit(texts::help0, client);
    m_text9->setObjectName(QStringLiteral("Text9"));
    m_text9->setGeometry(1, 448, 149, 80);
    m_text9->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto *shortcutsFirst = new MenuShortcutsFirst(this);
    for (QLineEdit *edit : client->findChildren<QLineEdit *>())
        edit->installEventFilter(shortcutsFirst);
    m_text9->installEventFilter(shortcutsFirst);

    m_dialCanvas = new Canvas(QSize(45, 45), systemColor(QPalette::Mid), false, this);
    m_picture2 = new CanvasWidget(m_dialCanvas, 0, client);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_picture2->setGeometry(40, 240, 45, 45);
    m_picture2->setCursor(Qt::ArrowCursor);
    m_picture2->hide();

    m_planCanvas = new Canvas(planCanvasSize, systemColor(QPalette::Base), true, this);
    m_picture1 = new CanvasWidget(m_planCanvas, 2, client);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(152, 44, 644, 484);
    m_picture1->setCursor(Qt::CrossCursor);
    // A click on the plan takes the keyboard from the text boxes, so that Ctrl+Z and Ctrl+V
    // reach the menu instead of editing the power or the distance typed last.
    m_picture1->setFocusPolicy(Qt::ClickFocus);

    connect(m_picture1, &CanvasWidget::mousePressed, this, &MainWindow::picture1MouseDown);
    connect(m_picture1, &CanvasWidget::mouseMoved, this, &MainWindow::picture1MouseMove);
    connect(m_picture2, &CanvasWidget::mousePressed, this, &MainWindow::picture2Mouse);
    connect(m_picture2, &CanvasWidget::mouseMoved, this, &MainWindow::picture2Mouse);
    connect(m_text3, &QLineEdit::textChanged, this,
            [this] { m_text9->setPlainText(texts::help5); });
    connect(m_text2, &QLineEdit::textChanged, this, &MainWindow::text2Change);
    connect(m_vscroll1, &QScrollBar::valueChanged, this, &MainWindow::vscroll1Change);
}

void MainWindow::buildMenus()
{
    struct Item
    {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        void (MainWindow::*command)();
    };
    struct Menu
    {
        const char *name;
        const char *caption;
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
        QMenu *menu = menuBar()->addMenu(QString::fromUtf8(m.caption));
        menu->setObjectName(QString::fromLatin1(m.name));
        for (const Item &item : m.items) {
            QAction *action = menu->addAction(QString::fromUtf8(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setShortcut(item.shortcut);
            if (item.command)
                connect(action, &QAction::triggered, this, item.command);
        }
    }
}

void MainWindow::startUp()
{
    // Asked before the window shows: the answer decides what it shows.
    const bool reopenLostWork = m_sessionGuard->askAboutLostWork();
    m_document->ws().piValue = singlePi();
    m_text2->setText(QStringLiteral("90"));
    m_vscroll1->setValue(90);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    showMaximized();
    vscroll1Change();
    m_document->ws().metresPerPixel = 1.0f;
    m_text9->setPlainText(texts::help1);
    showLevels(loadLevels());
    writeStartupSnapshot(*m_planCanvas);
    m_sessionGuard->start(reopenLostWork);
}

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

void MainWindow::mgeorefClick()
{
    m_calibration->mgeorefClick();
}

void MainWindow::mincollaClick()
{
    m_planCommands->mincollaClick();
}

void MainWindow::msalvaClick()
{
    m_planCommands->msalvaClick();
}

void MainWindow::mstampaClick()
{
    m_printCommands->mstampaClick();
    vscroll1Change();
}

void MainWindow::mapriantennaClick()
{
    m_antennaCommands->mapriantennaClick();
}

void MainWindow::showAntenna()
{
    m_label8->setText(m_document->ws().antennaName);
    m_text1->setText(plainNumber(m_document->ws().gainDbi));
    setPanelForLobeKind();
}

void MainWindow::setPanelForLobeKind()
{
    const bool vertical = m_document->ws().lobeKind == QLatin1String("1");
    const bool horizontal = m_document->ws().lobeKind == QLatin1String("2");
    if (!vertical && !horizontal)
        return;
    m_label22->setText(vertical ? texts::verticalLobe : texts::horizontalLobe);
    m_label24->setVisible(vertical);
    m_picture2->show();
    for (QLabel *letter : m_label5)
        letter->setVisible(horizontal);
    m_text2->setVisible(horizontal);
    m_text10->setVisible(vertical);
    // A vertical pattern's drawing is its own plane: height and tilt belong to a floor plan.
    for (QWidget *w : {static_cast<QWidget *>(m_label26), static_cast<QWidget *>(m_label27),
                       static_cast<QWidget *>(m_text12), static_cast<QWidget *>(m_text13)})
        w->setVisible(horizontal);
    m_vscroll1->show();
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

void MainWindow::msezioneClick()
{
    m_siteCommands->msezioneClick();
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

void MainWindow::showLevels(const FieldLevelSet &levels)
{
    m_document->setLevels(levels);
    const std::array<QString, 4> captions = levelCaptions(levels);
    for (std::size_t i = 0; i < captions.size(); ++i)
        m_levelCaptions[i]->setText(captions[i]);
    // The boxes of the last lobe follow at once; before any lobe they keep their 0.
    if (!m_document->lobeDrawnSinceLoad())
        return;
    const float d = referenceDistance(m_document->ws().powerW, m_document->ws().gainDbi,
                                      m_document->ws().piValue);
    const std::array<FieldLevel, 4> order = drawingOrder(levels);
    for (std::size_t k = 0; k < order.size(); ++k)
        m_levelBoxes[k]->setText(plainNumber(shownDistance(d, order[k].volts)));
}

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

void MainWindow::picture1MouseDown(int button, int shift, float x, float y)
{
    // A press on the frame around the canvas places nothing: a site keeps no position off it.
    if (!placesOnCanvas(x, y))
        return;
    m_planCanvas->setDrawStyle(Canvas::DrawStyle::Invisible);
    m_planCanvas->setPoint(QPointF(x, y));
    // While a building is drawn, its corners take the clicks: no lobe, no mark.
    if (m_buildingCommands->drawingClick(button, m_planCanvas->currentPosition()))
        return;
    if (m_siteCommands->sectionClick(button, m_planCanvas->currentPosition()))
        return;
    if (button == 1 && m_calibration->controlPointClick(m_planCanvas->currentPosition()))
        return;
    constexpr int ctrl = 2;
    if (button == 1 && (shift & ctrl))
        m_siteCommands->addVerificationPoint(m_planCanvas->currentPosition());
    else if (button == 1)
        drawLobes();
    else if (button == 2)
        markPoint();
}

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

void MainWindow::picture1MouseMove(int, int, float x, float y)
{
    m_planCanvas->setDrawStyle(Canvas::DrawStyle::Invisible);
    m_planCanvas->setPoint(QPointF(x, y));
    const PointerReadout readout =
        pointerReadout(m_document->ws(), m_planCanvas->currentPosition());
    m_label12->setText(readout.x);
    m_label13->setText(readout.y);
    m_label14->setText(readout.distance);
    m_lastPointer = m_planCanvas->currentPosition();
    m_buildingCommands->pointerMoved(*m_lastPointer);
    m_text11->setText(m_document->fieldText(*m_lastPointer));
    showMapPoint();
}

void MainWindow::showMapPoint()
{
    const Worksheet &ws = m_document->ws();
    const bool placed = ws.georeference && m_lastPointer;
    m_mapPoint->setVisible(placed);
    if (placed)
        m_mapPoint->setText(
            mapPointText(mapPoint(*ws.georeference, ws.metresPerPixel, *m_lastPointer)));
}

void MainWindow::picture2Mouse(int button, int, float x, float y)
{
    if (const std::optional<int> direction =
            dialMouse(*m_dialCanvas, m_document->ws(), button, QPointF(x, y)))
        m_text2->setText(QString::number(*direction));
}

void MainWindow::vscroll1Change()
{
    m_vscroll1->setRange(lowestSpinAngle, highestSpinAngle);
    m_vscroll1->setSingleStep(1);
    const std::int16_t wrapped = wrapCompassAngle(static_cast<std::int16_t>(m_vscroll1->value()));
    if (wrapped != m_vscroll1->value()) {
        m_vscroll1->setValue(wrapped);
        m_text2->setText(QString::number(wrapped));
    }
    m_text2->setText(QString::number(m_vscroll1->value()));
    const int direction = static_cast<int>(userNumber(m_text2->text()).value_or(0.0));
    m_text10->setText(QString::number(tiltFor(direction)));
    drawDial(*m_dialCanvas, m_document->ws(), direction);
}

void MainWindow::text2Change()
{
    // The direction box follows the same rules as the compass dialog's angle box.
    const std::optional<std::int16_t> value = compassAngleFromText(m_text2->text());
    if (!value) {
        m_text2->setText(QStringLiteral("0"));
        return;
    }
    m_vscroll1->setValue(*value);
    vscroll1Change();
}

} // namespace ondaviva
