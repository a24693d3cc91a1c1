/*
 * Keeps Ctrl+Z and Ctrl+V for the menu while a text box has the focus, by stopping the
 * ShortcutOverride event with which the box would claim them.
 */
#include "ui/menushortcuts.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace ondaviva {

bool MenuShortcutsFirst::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        if (pressed == QKeySequence(Qt::CTRL | Qt::Key_Z) ||
            pressed == QKeySequence(Qt::CTRL | Qt::Key_V)) {
            event->ignore(); // not the box's: the menu's shortcut runs
            // Ends delivery here, so the box cannot accept the event after all.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ondaviva
