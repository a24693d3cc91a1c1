#pragma once

#include "model/levels.h"

#include <QDialog>

#include <array>

class QLineEdit;
class QRadioButton;

namespace ondaviva {

class Prompts;

// The dialog "Livelli di campo": the levels of DPCM 8 July 2003, those of L. 214/2023, or
// four of the user's own. OK keeps the dialog open with a message while a custom set is not
// usable; Annulla changes nothing.
class Livelli : public QDialog
{
    Q_OBJECT
public:
    Livelli(Prompts &prompts, const FieldLevelSet &current, QWidget *parent = nullptr);

    // The set the dialog was accepted with.
    FieldLevelSet chosen() const { return m_chosen; }

    void accept() override;

private:
    void showPreset();

    Prompts &m_prompts;
    QRadioButton *m_dpcm;
    QRadioButton *m_law;
    QRadioButton *m_custom;
    std::array<QLineEdit *, 4> m_boxes{};
    FieldLevelSet m_chosen;
};

} // namespace ondaviva
