#include "ui/bussola.h"

#include "model/annotationlayout.h"
#include "model/numbers.h"
#include "model/worksheet.h"
#include "surface/canvas.h"
#include "surface/compassrose.h"
#include "ui/canvaswidget.h"
#include "ui/commands/commandcontext.h"
#include "work/document.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

namespace ondaviva {

namespace {

// The rose upright, for the window icon when the window has no picture to give.
QIcon drawnRoseIcon()
{
    Canvas canvas(QSize(44, 56), Qt::white, true);
    drawCompassAt(canvas, QPointF(22, 35), 0, singlePi());
    QImage image = canvas.image().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (row[x] == qRgb(255, 255, 255))
                row[x] = qRgba(0, 0, 0, 0);
    }
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

Bussola::Bussola(Canvas &plan, QWidget *mainWindow) : m_plan(&plan), m_mainWindow(mainWindow)
{
    // No parent: a child window would stay above the main window, and Annulla must be able
    // to leave it behind. Not a reason to keep the program running either.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setObjectName(QStringLiteral("bussola"));
    setWindowTitle(QStringLiteral("Punti cardinali"));
    setFixedSize(387, 91);

    auto *incolla = new QPushButton(QStringLiteral("Incolla"), this);
    incolla->setObjectName(QStringLiteral("incolla"));
    incolla->setGeometry(52, 8, 97, 33);
    auto *annulla = new QPushButton(QStringLiteral("Annulla"), this);
    annulla->setObjectName(QStringLiteral("annulla"));
    annulla->setGeometry(52, 48, 97, 33);

    // The angle box lies over the middle of the scroll bar, so only its arrows show; the
    // bar is made first to lie underneath.
    m_vscroll1 = new QScrollBar(Qt::Vertical, this);
    m_vscroll1->setObjectName(QStringLiteral("VScroll1"));
    m_vscroll1->setGeometry(192, 20, 41, 49);
    m_vscroll1->setRange(lowestSpinAngle, highestSpinAngle);
    m_vscroll1->setSingleStep(1);
    m_vscroll1->setValue(0);
    m_text1 = new QLineEdit(QStringLiteral("Text1"), this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(192, 36, 41, 19);
    m_text1->setAlignment(Qt::AlignCenter);

    m_preview =
        new Canvas(QSize(76, 64), QGuiApplication::palette().color(QPalette::Window), false, this);
    m_picture1 = new CanvasWidget(m_preview, 0, this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(272, 12, 76, 64);

    setWindowIcon(drawnRoseIcon());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    connect(incolla, &QPushButton::clicked, this, &Bussola::incollaClick);
    connect(annulla, &QPushButton::clicked, this, &Bussola::annullaClick);
    connect(m_text1, &QLineEdit::textChanged, this, &Bussola::text1Change);
    connect(m_vscroll1, &QScrollBar::valueChanged, this, &Bussola::vscroll1Change);
}

Bussola::~Bussola() = default;

void Bussola::load()
{
    m_text1->setText(QStringLiteral("0"));
    m_pi = singlePi();
    show();
    drawCompass();
    raise();
    activateWindow();
}

int Bussola::spinValue() const
{
    return m_vscroll1->value();
}

void Bussola::text1Change()
{
    // Setting the value raises the spin change by itself when it differs; it runs once
    // more here all the same, with the same outcome.
    const std::optional<std::int16_t> angle = compassAngleFromText(m_text1->text());
    if (!angle) {
        m_text1->setText(QStringLiteral("0")); // runs this rule again
        vscroll1Change();
        return;
    }
    m_vscroll1->setValue(*angle);
    vscroll1Change();
}

void Bussola::vscroll1Change()
{
    m_vscroll1->setRange(lowestSpinAngle, highestSpinAngle);
    m_vscroll1->setSingleStep(1);
    // The arrows step one past either end and wrap round.
    const int value = m_vscroll1->value();
    const int wrapped = wrapCompassAngle(static_cast<std::int16_t>(value));
    if (wrapped != value) {
        m_vscroll1->setValue(wrapped);
        m_text1->setText(plainNumber(wrapped));
    }
    drawCompass();
}

void Bussola::showAngle()
{
    m_pi = singlePi();
    m_text1->setText(plainNumber(m_vscroll1->value()));
}

double Bussola::angleInBox() const
{
    return userNumber(m_text1->text()).value_or(m_vscroll1->value());
}

void Bussola::drawCompass()
{
    showAngle();
    drawCompassAt(*m_preview, compassPreviewCentre, angleInBox(), m_pi);
}

void Bussola::incollaClick()
{
    showAngle();
    if (m_plan)
        drawCompassAt(*m_plan, compassPasteCentre, angleInBox(), m_pi);
    bringMainWindowToFront();
    hide();
    close();
}

void Bussola::annullaClick()
{
    bringMainWindowToFront();
}

void Bussola::bringMainWindowToFront()
{
    if (!m_mainWindow)
        return;
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void mbussClick(CommandContext &context, QPointer<Bussola> &dialog, const QIcon &icon)
{
    context.document.ws().piValue = singlePi();
    // Always a fresh dialog at angle 0: the one left open by Annulla goes with its angle.
    delete dialog.data();
    dialog = new Bussola(context.plan, context.window);
    if (!icon.isNull())
        dialog->setWindowIcon(icon);
    // Having no parent, it goes when the main window goes.
    if (context.window)
        QObject::connect(context.window, &QObject::destroyed, dialog, &QObject::deleteLater);
    dialog->load();
    context.document.edited();
}

} // namespace ondaviva
