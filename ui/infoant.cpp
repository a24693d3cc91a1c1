#include "ui/infoant.h"

#include "model/filebytes.h"
#include "model/worksheet.h"
#include "ui/commands/commandcontext.h"
#include "ui/prompts.h"
#include "ui/singlewindow.h"
#include "ui/texts.h"
#include "work/document.h"
#include "workfiles/installpaths.h"

#include <QFile>
#include <QFrame>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace ondaviva {

namespace {

const QString noAntenna = QStringLiteral("Bisogna aprire prima un file antenna (*.ant)");

// The first field of a line in list format: the characters between the quotes, or up to
// the first comma when the field is not quoted.
QString firstField(const QString &line)
{
    const QString text = line.trimmed();
    if (text.startsWith(QLatin1Char('"'))) {
        const qsizetype end = text.indexOf(QLatin1Char('"'), 1);
        return end < 0 ? text.mid(1) : text.mid(1, end - 1);
    }
    return text.section(QLatin1Char(','), 0, 0).trimmed();
}

// A name that would take the picture's path out of the antenna folder.
bool leavesAntennaFolder(const QString &name)
{
    return name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
           name.contains(QLatin1String(".."));
}

} // namespace

Infoant::Infoant(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("infoant"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Informazioni antenna"));
    setFixedSize(691, 506);

    // Unscaled from the top-left corner, cut at the box's edges.
    m_picture1 = new QLabel(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(12, 10, 667, 438);
    m_picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    line->setGeometry(0, 456, width(), 2);

    auto *indietro = new QPushButton(QStringLiteral("OK"), this);
    indietro->setObjectName(QStringLiteral("Indietro"));
    indietro->setGeometry(315, 468, 70, 32);
    connect(indietro, &QPushButton::clicked, this, &QWidget::close);
}

bool Infoant::load()
{
    QFile handOff(hostPath(QString::fromLatin1(paths::handOffFileRead)));
    if (!handOff.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    const QString name = firstField(QString::fromLocal8Bit(handOff.readLine()));
    handOff.close();
    if (name.isEmpty() || leavesAntennaFolder(name))
        return false;

    const QString picturePath =
        hostPath(QString::fromLatin1(paths::antennaPictureStart) + name + QStringLiteral(".inf"));
    if (notRegularFileProblem(picturePath))
        return false;
    QImageReader reader(picturePath);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull())
        return false;
    m_picture1->setPixmap(QPixmap::fromImage(picture));
    m_antennaName = name;
    return true;
}

void minfoantClick(CommandContext &s, QPointer<Infoant> &window)
{
    if (s.document.ws().antennaName.isEmpty()) {
        s.prompts.message(Prompts::Icon::Critical, texts::attention, noAntenna);
        return;
    }
    QFile handOff(hostPath(QString::fromLatin1(paths::handOffFileWritten)));
    if (!handOff.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QByteArray line = '"' + s.document.ws().antennaName.toLocal8Bit() + "\"\r\n";
    const bool written = handOff.write(line) == line.size() && handOff.flush();
    handOff.close();
    if (!written)
        return;

    // An open window turns to the antenna loaded now; one whose picture is missing closes
    // rather than go on showing another antenna.
    if (window && !window->load()) {
        window->close();
        return;
    }
    showSingleWindow(window, [&] { return new Infoant(s.window); });
}

} // namespace ondaviva
