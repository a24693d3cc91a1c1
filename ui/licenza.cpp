#include "licenza.h"

#include "installpaths.h"
#include "singlewindow.h"

#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QTextEdit>

namespace ondaviva {

namespace {

// UTF-8 when the bytes are valid UTF-8, otherwise the Latin-1 of older files; lines may
// end in CR LF.
QString decodeText(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

Licenza::Licenza(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("licenza"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("licenza"));
    resize(413, 320);

    m_licenza = new QTextEdit(this);
    m_licenza->setObjectName(QStringLiteral("licenza"));
    m_licenza->setGeometry(17, 17, 373, 253);
    m_licenza->setReadOnly(true);
    m_licenza->setAcceptRichText(false);

    auto *indietro = new QPushButton(QStringLiteral("OK"), this);
    indietro->setObjectName(QStringLiteral("Indietro"));
    indietro->setGeometry(170, 283, 66, 32);
    connect(indietro, &QPushButton::clicked, this, &QWidget::close);

    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

bool Licenza::load()
{
    QFile file(hostPath(QString::fromLatin1(paths::licenceFile)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFile::NoError)
        return false;
    m_licenza->setPlainText(decodeText(bytes));
    return true;
}

void mlicenzaClick(QWidget *mainWindow, QPointer<Licenza> &window)
{
    showSingleWindow(window, [&] { return new Licenza(mainWindow); });
}

} // namespace ondaviva
