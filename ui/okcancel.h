#pragma once

// The OK and Annulla buttons of the program's small dialogs: OK the default, Enter accepts.

#include "ui/texts.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace ondaviva {

inline QDialogButtonBox *okCancelButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace ondaviva
