/*
 * Builds the about dialog from child widgets at fixed pixel positions and opens the system
 * information program on request. The registry, starter and notice given to the constructor stay
 * in the dialog, so a caller can replace what StartSysInfo() reads, runs and shows. OK closes the
 * dialog, which deletes it, and the QPointer given to mabautClick() then turns null by itself.
 * Helpers in the unnamed namespace supply the default notice, the drawn picture and the placed
 * labels.
 */
#include "ui/frmabout.h"

#include "ui/singlewindow.h"
#include "ui/texts.h"
#include "workfiles/registry.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace ondaviva {

namespace {

const QString maker = QStringLiteral("The Ondaviva developers");
const QString notAvailable =
    QStringLiteral("Le informazioni sul sistema non sono attualmente disponibili.");

// Serves as the dialog's notice when the caller gives none. exec() blocks, so StartSysInfo() then
// returns only after the box has been closed.
void messageBox(QWidget *parent, const QString &text)
{
    // No title of its own: the platform shows the program's name.
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parent);
    box.exec();
}

// The about box's picture: an antenna and the four lobes it draws on a plan.
QPixmap aboutPicture()
{
    QPixmap pixmap(169, 75);
    // A new pixmap holds undefined pixels; filling it with the window colour also makes it blend
    // into the dialog.
    pixmap.fill(QApplication::palette().color(QPalette::Window));
    QPainter p(&pixmap);
    const QPoint antenna(14, 37);
    const struct
    {
        int length;
        QColor colour;
    } lobes[] = {{150, QColor(0, 255, 0)},
                 {120, QColor(0, 0, 0)},
                 {90, QColor(0, 0, 255)},
                 {50, QColor(255, 0, 0)}};
    for (const auto &lobe : lobes) {
        p.setPen(lobe.colour);
        // The product comes first because 11 / 50 alone would be 0 in integers: length 150 gives
        // 1650 / 50 = 33, so that lobe is 66 high with its top at y = 37 - 33 = 4. Each ellipse
        // has its left edge at the antenna, and with no brush set the outlines do not cover one
        // another.
        const int half = lobe.length * 11 / 50;
        p.drawEllipse(antenna.x(), antenna.y() - half, lobe.length, 2 * half);
    }
    p.setPen(Qt::black);
    p.drawLine(antenna.x() - 4, antenna.y(), antenna.x() + 5, antenna.y());
    p.drawLine(antenna.x(), antenna.y() - 4, antenna.x(), antenna.y() + 5);
    return pixmap;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, QRect place)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(place);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

} // namespace

FrmAbout::FrmAbout(QWidget *parent, std::unique_ptr<Registry> registry, ProgramStarter start,
                   Notice notice)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_registry(registry ? std::move(registry) : machineRegistry()), m_start(std::move(start)),
      m_notice(notice ? std::move(notice) : messageBox)
{
    setObjectName(QStringLiteral("frmAbout"));
    // Closing deletes the object, so it has to be created with new, not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Informazioni su ONDAVIVA.EXE"));
    setFixedSize(399, 246);

    auto *picIcon = label(this, "picIcon", {}, QRect(16, 16, 36, 36));
    const QIcon icon = parent ? parent->window()->windowIcon() : QApplication::windowIcon();
    picIcon->setPixmap(icon.pixmap(32, 32));
    picIcon->setAlignment(Qt::AlignCenter);

    QPalette blackText = palette();
    blackText.setColor(QPalette::WindowText, Qt::black);
    QLabel *lblTitle =
        label(this, "lblTitle", QStringLiteral("ONDAVIVA.EXE"), QRect(70, 16, 259, 32));
    QFont titleFont = lblTitle->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblTitle->setPalette(blackText);
    label(this, "lblVersion", QStringLiteral("Versione preliminare 1.0.0   6-2001"),
          QRect(70, 52, 259, 15));
    QLabel *lblDescription =
        label(this, "lblDescription",
              QStringLiteral("Software sviluppato da") + QStringLiteral("  \"") + maker +
                  QStringLiteral("\"") + QString(11, QLatin1Char(' ')) +
                  QStringLiteral("Maggiori informazioni sul sito ") + texts::website,
              QRect(66, 75, 263, 46));
    lblDescription->setWordWrap(true);
    lblDescription->setPalette(blackText);

    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(11, 128, 372, 2);

    // The label's 169 x 75 area equals the pixmap's size in aboutPicture(); change the two
    // together or the picture is cut.
    label(this, "Picture1", {}, QRect(16, 165, 169, 75))->setPixmap(aboutPicture());

    auto *cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(283, 156, 84, 23);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QWidget::close);

    auto *cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    cmdSysInfo->setGeometry(284, 192, 83, 23);
    // Otherwise the button would become the default while it has the focus; this way Enter still
    // presses OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, &FrmAbout::StartSysInfo);

    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // The top-left corner is the screen's centre less half the dialog: a centre of (960, 540)
    // gives (761, 418).
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

FrmAbout::~FrmAbout() = default;

void FrmAbout::StartSysInfo()
{
    if (!startSystemInformation(*m_registry, m_start))
        m_notice(this, notAvailable);
}

void mabautClick(QWidget *mainWindow, QPointer<FrmAbout> &window)
{
    showSingleWindow(window, [&] { return new FrmAbout(mainWindow); });
}

} // namespace ondaviva
