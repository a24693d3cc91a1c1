/*
 * Puts one image button per toolbarButtons row on the strip and turns each click into
 * commandRequested with the row's menu item name. The constructor only wires clicks to that
 * signal; a command runs once runMenuCommandsOf has tied the signal to a window's actions.
 */
#include "ui/toolbar.h"

#include "ui/imagebutton.h"
#include "ui/toolbarart.h"

#include <QAction>
#include <QWidget>

namespace ondaviva {

Toolbar::Toolbar(QWidget *strip) : QObject(strip)
{
    int place = 0;
    for (const ToolbarButton &b : toolbarButtons) {
        auto *button = new ImageButton(strip);
        button->setObjectName(QString::fromLatin1(b.name));
        // A step of 33 leaves one free pixel between 32-pixel buttons: place 2 starts at x = 67,
        // after button 1 has ended at 65.
        button->setGeometry(1 + 33 * place, 3, 32, 32);
        button->setToolTip(QString::fromUtf8(b.toolTip));
        button->setPictures(toolbarPicture(QString::fromLatin1(b.upPicture)),
                            toolbarPicture(QString::fromLatin1(b.downPicture)));
        const QString menuItem = QString::fromLatin1(b.menuItem);
        connect(button, &ImageButton::clicked, this,
                [this, menuItem] { emit commandRequested(menuItem); });
        ++place;
    }
}

ImageButton *Toolbar::button(const QString &name) const
{
    auto *strip = qobject_cast<QWidget *>(parent());
    return strip ? strip->findChild<ImageButton *>(name, Qt::FindDirectChildrenOnly) : nullptr;
}

void Toolbar::runMenuCommandsOf(QWidget *window)
{
    // The window is the connection's context, so a click after it is gone does nothing.
    connect(this, &Toolbar::commandRequested, window, [window](const QString &menuItem) {
        if (auto *action = window->findChild<QAction *>(menuItem))
            action->trigger();
    });
}

} // namespace ondaviva
