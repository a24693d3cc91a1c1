/*
 * Lets the user pick one of two preset level sets or type four values. The radio buttons hold the
 * choice: each toggle runs showPreset(), which fills or unlocks the boxes, and accept() reads the
 * same buttons to decide where the result comes from. m_chosen starts as the current set and
 * changes only in accept(), so after a cancel chosen() still gives the set passed in.
 */
#include "ui/livelli.h"

#include "model/numbers.h"
#include "ui/prompts.h"
#include "ui/texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ondaviva {

Livelli::Livelli(Prompts &prompts, const FieldLevelSet &current, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_chosen(current)
{
    setObjectName(QStringLiteral("livelli"));
    setWindowTitle(QStringLiteral("Livelli di campo"));

    m_dpcm = new QRadioButton(QStringLiteral("DPCM 8 luglio 2003: 20, 6, 4, 3 V/m"), this);
    m_dpcm->setObjectName(QStringLiteral("dpcm2003"));
    m_law = new QRadioButton(QStringLiteral("Legge 214/2023: 20, 15, 6, 3 V/m"), this);
    m_law->setObjectName(QStringLiteral("legge2023"));
    m_custom = new QRadioButton(QStringLiteral("Personalizzati"), this);
    m_custom->setObjectName(QStringLiteral("personalizzati"));

    auto *boxes = new QFormLayout;
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QLineEdit(this);
        m_boxes[i]->setObjectName(QStringLiteral("livello%1").arg(i + 1));
        m_boxes[i]->setAlignment(Qt::AlignRight);
        m_boxes[i]->setText(plainNumber(current[i]));
        boxes->addRow(QStringLiteral("Livello %1 (V/m)").arg(i + 1), m_boxes[i]);
    }

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &Livelli::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Livelli::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_dpcm);
    layout->addWidget(m_law);
    layout->addWidget(m_custom);
    layout->addLayout(boxes);
    layout->addWidget(buttons);

    // The comparison is by value, so a set typed by hand that equals a preset opens as that
    // preset.
    if (current == dpcm2003Levels)
        m_dpcm->setChecked(true);
    else if (current == law2023Levels)
        m_law->setChecked(true);
    else
        m_custom->setChecked(true);
    // The buttons are connected only afterwards, so the first state of the boxes has to be set by
    // this call.
    showPreset();
    // A new choice toggles two buttons and so runs showPreset() twice; it depends only on the
    // buttons' state, so the repeat changes nothing.
    for (QRadioButton *choice : {m_dpcm, m_law, m_custom})
        connect(choice, &QRadioButton::toggled, this, &Livelli::showPreset);
}

void Livelli::showPreset()
{
    // A preset shows its values; the boxes are the user's only for a set of their own.
    const bool custom = m_custom->isChecked();
    // Changing to a preset overwrites what was typed. Changing from a preset to custom keeps its
    // values as a start: after the 2023 law the boxes hold 20, 15, 6 and 3, now editable.
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setEnabled(custom);
        if (!custom)
            m_boxes[i]->setText(
                plainNumber((m_dpcm->isChecked() ? dpcm2003Levels : law2023Levels)[i]));
    }
}

void Livelli::accept()
{
    // Presets come from the constants, not from the boxes, so they need no parsing and cannot fail
    // here.
    if (m_dpcm->isChecked()) {
        m_chosen = dpcm2003Levels;
    } else if (m_law->isChecked()) {
        m_chosen = law2023Levels;
    } else {
        std::array<QString, 4> typed;
        for (std::size_t i = 0; i < typed.size(); ++i)
            typed[i] = m_boxes[i]->text();
        const Read<FieldLevelSet> read = levelsFromTexts(typed);
        if (!read) {
            // The dialog stays open with what was typed, to be corrected.
            m_prompts.message(Prompts::Icon::Critical, texts::attention, read.error());
            return;
        }
        m_chosen = *read;
    }
    QDialog::accept();
}

} // namespace ondaviva
