#pragma once

#include <QObject>

namespace ondaviva {

// Ctrl+Z and Ctrl+V belong to Annulla and Incolla immagine wherever the focus is in the
// window: a text box would otherwise keep them for undoing and pasting its own text. The boxes
// keep their context menu for that.
class MenuShortcutsFirst : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ondaviva
