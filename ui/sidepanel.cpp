/*
 * Lays out the panel's controls from the place tables and then copies the worksheet's values into
 * them whenever the window calls one of the show methods. The worksheet is only read here, so a
 * change to it appears at the next show call. The direction controls form a loop: the dial writes
 * the angle box, the box moves the spin arrows, and the arrows write the box, the tilt and the
 * dial's drawing. The loop settles because Qt signals a new text or value only when it differs
 * from the old one.
 */
#include "ui/sidepanel.h"

#include "model/annotationlayout.h"
#include "model/calibration.h"
#include "model/exposure.h"
#include "model/georeference.h"
#include "model/numbers.h"
#include "model/worksheet.h"
#include "surface/canvas.h"
#include "ui/canvaswidget.h"
#include "ui/dial.h"
#include "ui/menushortcuts.h"
#include "ui/panelplaces.h"
#include "ui/texts.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace ondaviva {

namespace {

using namespace panel;

// Reads the application's palette rather than a widget's, so colours already set on the panel do
// not change the answer.
QColor systemColor(QPalette::ColorRole role)
{
    return QGuiApplication::palette().color(role);
}

// Colours the background of a control with the menu colour and its text with the window
// text colour.
void useMenuColour(QWidget *w)
{
    QPalette pal = w->palette();
    // Labels and the strip paint their background with Window, line edits with Base; setting both,
    // and both text roles, lets one helper serve either kind of control.
    pal.setColor(QPalette::Window, systemColor(QPalette::Window));
    pal.setColor(QPalette::Base, systemColor(QPalette::Window));
    pal.setColor(QPalette::WindowText, systemColor(QPalette::WindowText));
    pal.setColor(QPalette::Text, systemColor(QPalette::WindowText));
    w->setPalette(pal);
    // Without this a label or the strip would let the panel's button-face colour show through.
    w->setAutoFillBackground(true);
}

} // namespace

// The worksheet is kept by reference and must outlive the panel.
SidePanel::SidePanel(const Worksheet &ws, QWidget *parent) : QWidget(parent), m_ws(ws)
{
    setObjectName(QStringLiteral("client"));
    // The button-face background.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, systemColor(QPalette::Button));
    setPalette(pal);
    // Qt fills the background before paintEvent runs, so paintEvent has only the lines to draw.
    setAutoFillBackground(true);
    build();
}

// Makes the controls in stacking order, a later sibling lying above an earlier one, and connects
// the signals last, so that the starting texts and values set here trigger no handler.
void SidePanel::build()
{
    m_toolbarStrip = new QWidget(this);
    m_toolbarStrip->setObjectName(QStringLiteral("v"));
    m_toolbarStrip->setGeometry(0, 2, 466, 37);
    useMenuColour(m_toolbarStrip);

    for (const Place &p : labelPlaces) {
        auto *label = new QLabel(QString::fromUtf8(p.text), this);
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
    // The names must match the place tables exactly: findChild returns null for an unknown one,
    // and the pointers kept below are used without a check.
    auto label = [this](const char *name) {
        return findChild<QLabel *>(QString::fromLatin1(name));
    };
    QLabel *yHeading = label("Label11");
    QFont bigger = yHeading->font();
    bigger.setPointSizeF(9.75);
    yHeading->setFont(bigger);
    m_antennaName = label("Label8");
    m_pointerX = label("Label12");
    m_pointerY = label("Label13");
    m_pointerDistance = label("Label14");
    m_readoutUnit = label("Label16");
    m_distanceCaption = label("Label17");
    m_lobeKind = label("Label22");
    m_tiltCaption = label("Label24");
    m_nextHeightCaption = label("Label26");
    m_nextTiltCaption = label("Label27");
    m_levelCaptions = {label("Label18"), label("Label19"), label("Label20"), label("Label21")};
    // Label5_0 to Label5_3 go to indexes 0 to 3, the order N, S, W, E.
    for (int i = 0; i < 4; ++i)
        m_compassLetters[std::size_t(i)] =
            label(QStringLiteral("Label5_%1").arg(i).toLatin1().constData());
    // Right of the toolbar strip, between the etched lines: the panel has no room left.
    m_mapPoint = new QLabel(this);
    m_mapPoint->setObjectName(QStringLiteral("LabelEN"));
    m_mapPoint->setGeometry(472, 12, 316, 17);
    m_mapPoint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_mapPoint->hide();

    // The spin arrows lie under the angle and tilt boxes, so they are made first.
    m_directionArrows = new QScrollBar(Qt::Vertical, this);
    m_directionArrows->setObjectName(QStringLiteral("VScroll1"));
    m_directionArrows->setGeometry(109, 239, 25, 49);
    // This range holds until the first move; followDirectionArrows then sets the limits of the
    // angle.
    m_directionArrows->setRange(0, 32767);
    m_directionArrows->setValue(10);
    m_directionArrows->hide();

    for (const Place &p : boxPlaces) {
        auto *box = new QLineEdit(QString::fromUtf8(p.text), this);
        box->setObjectName(QString::fromLatin1(p.name));
        box->setGeometry(p.x, p.y, p.w, p.h);
        box->setAlignment(alignmentOf(p.look));
        if (p.look & MenuColour)
            useMenuColour(box);
        box->setVisible(!(p.look & Hidden));
    }
    auto box = [this](const char *name) {
        return findChild<QLineEdit *>(QString::fromLatin1(name));
    };
    m_gain = box("Text1");
    m_direction = box("Text2");
    m_power = box("Text3");
    m_calibrationDistance = box("Text4");
    m_tilt = box("Text10");
    m_fieldAtPointer = box("Text11");
    m_fieldAtPointer->setReadOnly(true);
    m_nextHeight = box("Text12");
    m_nextTilt = box("Text13");
    m_levelDistances = {box("Text8"), box("Text7"), box("Text6"), box("Text5")};
    // The limit cuts texts set by code as well as typed ones, so an angle written here must fit in
    // three characters.
    m_direction->setMaxLength(3);

    m_help = new QPlainTextEdit(texts::help0, this);
    m_help->setObjectName(QStringLiteral("Text9"));
    m_help->setGeometry(1, 448, 149, 80);
    m_help->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    auto *shortcutsFirst = new MenuShortcutsFirst(this);
    // Reaches only the line edits that exist by now: a box made further down would miss the
    // filter. The help box is no QLineEdit and gets it separately.
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        edit->installEventFilter(shortcutsFirst);
    m_help->installEventFilter(shortcutsFirst);

    m_dialCanvas = new Canvas(QSize(45, 45), systemColor(QPalette::Mid), false, this);
    m_dial = new CanvasWidget(m_dialCanvas, 0, this);
    m_dial->setObjectName(QStringLiteral("Picture2"));
    m_dial->setGeometry(40, 240, 45, 45);
    m_dial->setCursor(Qt::ArrowCursor);
    m_dial->hide();

    const auto onDial = [this](int button, int, float x, float y) {
        dialMouse(button, QPointF(x, y));
    };
    connect(m_dial, &CanvasWidget::mousePressed, this, onDial);
    connect(m_dial, &CanvasWidget::mouseMoved, this, onDial);
    // textChanged also fires when code sets the power, so that replaces the help text just as
    // typing does.
    connect(m_power, &QLineEdit::textChanged, this, [this] { m_help->setPlainText(texts::help5); });
    connect(m_direction, &QLineEdit::textChanged, this, &SidePanel::followDirectionBox);
    connect(m_directionArrows, &QScrollBar::valueChanged, this, &SidePanel::followDirectionArrows);
}

void SidePanel::paintEvent(QPaintEvent *)
{
    // The etched lines across the top, above and below the toolbar strip.
    QPainter p(this);
    const QColor grey(128, 128, 128);
    // With top = 39 the grey line is at y = 39 and the white ones at 40 and 41. With top = 0 the
    // second white line, at y = 2, is covered by the toolbar strip over the strip's width.
    for (int top : {0, 39}) {
        p.setPen(grey);
        p.drawLine(0, top, 791, top);
        p.setPen(Qt::white);
        p.drawLine(0, top + 1, 789, top + 1);
        p.drawLine(0, top + 2, 789, top + 2);
    }
}

void SidePanel::showAntenna()
{
    m_antennaName->setText(m_ws.antennaName);
    m_gain->setText(plainNumber(m_ws.gainDbi));
    setForLobeKind();
}

// Swaps the controls of the two lobe kinds: the tilt box and its caption for "1", the angle box,
// compass letters and next-source boxes for "2". With another value the controls stay as they
// were.
void SidePanel::setForLobeKind()
{
    const bool vertical = m_ws.lobeKind == QLatin1String("1");
    const bool horizontal = m_ws.lobeKind == QLatin1String("2");
    if (!vertical && !horizontal)
        return;
    m_lobeKind->setText(vertical ? texts::verticalLobe : texts::horizontalLobe);
    m_tiltCaption->setVisible(vertical);
    // The dial and the spin arrows serve both kinds. They are hidden from build() until the first
    // known kind arrives, and nothing here hides them again.
    m_dial->show();
    for (QLabel *letter : m_compassLetters)
        letter->setVisible(horizontal);
    m_direction->setVisible(horizontal);
    m_tilt->setVisible(vertical);
    // A vertical pattern's drawing is its own plane: height and tilt belong to a floor plan.
    for (QWidget *w :
         {static_cast<QWidget *>(m_nextHeightCaption), static_cast<QWidget *>(m_nextTiltCaption),
          static_cast<QWidget *>(m_nextHeight), static_cast<QWidget *>(m_nextTilt)})
        w->setVisible(horizontal);
    m_directionArrows->show();
}

void SidePanel::showLevels(const FieldLevelSet &levels, bool lobeDrawn)
{
    // The namespace is spelled out because the member of the same name hides the free function;
    // distanceCaption, mapPoint and dialMouse below need it for the same reason.
    const std::array<QString, 4> captions = ondaviva::levelCaptions(levels);
    for (std::size_t i = 0; i < captions.size(); ++i)
        m_levelCaptions[i]->setText(captions[i]);
    // The boxes of the last lobe follow at once; before any lobe they keep their 0.
    if (!lobeDrawn)
        return;
    const float d = referenceDistance(m_ws.powerW, m_ws.gainDbi, m_ws.piValue);
    // The distance boxes are in drawing order while the captions run from the highest level down,
    // so one index does not mean the same level in both arrays.
    const std::array<FieldLevel, 4> order = drawingOrder(levels);
    for (std::size_t k = 0; k < order.size(); ++k)
        m_levelDistances[k]->setText(plainNumber(shownDistance(d, order[k].volts)));
}

void SidePanel::showReadoutUnit()
{
    const bool calibrated = isCalibrated(m_ws.metresPerPixel);
    m_readoutUnit->setText(unitCaption(calibrated));
    m_distanceCaption->setText(ondaviva::distanceCaption(calibrated));
}

void SidePanel::showPointer(QPointF at)
{
    const PointerReadout readout = pointerReadout(m_ws, at);
    m_pointerX->setText(readout.x);
    m_pointerY->setText(readout.y);
    m_pointerDistance->setText(readout.distance);
}

void SidePanel::showMapPoint(std::optional<QPointF> pointer)
{
    // Both the georeference and a pointer position are needed; the same test guards the two
    // dereferences below.
    const bool placed = m_ws.georeference && pointer;
    m_mapPoint->setVisible(placed);
    if (placed)
        m_mapPoint->setText(
            mapPointText(ondaviva::mapPoint(*m_ws.georeference, m_ws.metresPerPixel, *pointer)));
}

// Brings the angle into the compass range, then writes it to the box, the tilt and the dial. The
// tilt box is written even while it is hidden.
void SidePanel::followDirectionArrows()
{
    m_directionArrows->setRange(lowestSpinAngle, highestSpinAngle);
    m_directionArrows->setSingleStep(1);
    const std::int16_t wrapped =
        wrapCompassAngle(static_cast<std::int16_t>(m_directionArrows->value()));
    if (wrapped != m_directionArrows->value()) {
        // Emits valueChanged, so this method runs once more, nested, with the wrapped angle. Back
        // here the texts are already right and setting them again signals nothing.
        m_directionArrows->setValue(wrapped);
        m_direction->setText(QString::number(wrapped));
    }
    m_direction->setText(QString::number(m_directionArrows->value()));
    const int degrees = static_cast<int>(userNumber(m_direction->text()).value_or(0.0));
    m_tilt->setText(QString::number(tiltFor(degrees)));
    drawDial(*m_dialCanvas, m_ws, degrees);
}

void SidePanel::followDirectionBox()
{
    // The direction box follows the same rules as the compass dialog's angle box.
    const std::optional<std::int16_t> value = compassAngleFromText(m_direction->text());
    if (!value) {
        // The new text calls this method again with "0", and that call moves the arrows, so this
        // one can stop.
        m_direction->setText(QStringLiteral("0"));
        return;
    }
    m_directionArrows->setValue(*value);
    // Called directly because setValue is silent when the arrows already have the value: if the
    // box gives 10 while they stand at 10, the box's text, the tilt and the dial would otherwise
    // not be refreshed.
    followDirectionArrows();
}

// Only writes the angle box; its textChanged then moves the arrows and redraws the dial. Without a
// result from the dial the direction stays, and an angle equal to the text shown starts nothing.
void SidePanel::dialMouse(int button, QPointF at)
{
    if (const std::optional<int> degrees = ondaviva::dialMouse(*m_dialCanvas, m_ws, button, at))
        m_direction->setText(QString::number(*degrees));
}

} // namespace ondaviva
