/*
 * Shows the licence file as plain text in a read-only box. The constructor only builds an empty
 * window; load() fills it and has to succeed before the window is shown. OK closes and so deletes
 * the window, which clears the caller's QPointer and lets the next command create a new one.
 */
#include "ui/licenza.h"

#include "model/filebytes.h"
#include "ui/singlewindow.h"
#include "workfiles/installpaths.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace ondaviva {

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
    // Without a screen the position is left to the window system.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
}

bool Licenza::load()
{
    const std::optional<QByteArray> bytes =
        readWholeFile(hostPath(QString::fromLatin1(paths::licenceFile)), maxTextFileBytes);
    // A failed read, which maxTextFileBytes limits in size, leaves the text box as it was.
    if (!bytes)
        return false;
    // Lines may end in CR LF.
    m_licenza->setPlainText(
        decodeText(*bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    return true;
}

void mlicenzaClick(QWidget *mainWindow, QPointer<Licenza> &window)
{
    showSingleWindow(window, [&] { return new Licenza(mainWindow); });
}

} // namespace ondaviva
