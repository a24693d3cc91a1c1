/*
 * Lets the user edit a list of heights as text, or have that text written from three figures about
 * a building. Filling changes only the text box; the chosen list changes in accept alone, once the
 * text has been read without error. Until then it holds the list passed to the constructor, which
 * is what a cancelled dialog still returns.
 */
#include "ui/quote.h"

#include "model/numbers.h"
#include "model/ranges.h"
#include "model/site.h"
#include "ui/prompts.h"
#include "ui/texts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ondaviva {

namespace {

// Makes a text box owned by its parent, with an object name by which it can be found.
QLineEdit *box(QWidget *parent, const char *name, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

// The prompts are kept by reference and must outlive the dialog. Starting the chosen list from the
// current one is what makes Cancel leave it unchanged.
Quote::Quote(Prompts &prompts, const std::vector<double> &current, QWidget *parent)
    : QDialog(parent), m_prompts(prompts), m_chosen(current)
{
    setObjectName(QStringLiteral("quote"));
    setWindowTitle(QStringLiteral("Quote di valutazione"));
    m_heights = box(this, "quote", heightsText(current));
    m_heights->setMinimumWidth(320);
    m_firstFloor = box(this, "primoPiano", plainNumber(0.0));
    m_floorToFloor = box(this, "interpiano", plainNumber(3.0));
    m_floors = box(this, "piani", plainNumber(8));
    for (QLineEdit *number : {m_firstFloor, m_floorToFloor, m_floors})
        number->setAlignment(Qt::AlignRight);
    auto *fill = new QPushButton(QStringLiteral("Riempi dall'edificio"), this);
    fill->setObjectName(QStringLiteral("riempi"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter in a text box could
    // then fill the heights instead of confirming.
    fill->setAutoDefault(false);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Quote (m)"), m_heights);
    form->addRow(QStringLiteral("Quota del primo piano (m)"), m_firstFloor);
    form->addRow(rangeOf(Quantity::FloorToFloor).captionText(), m_floorToFloor);
    form->addRow(rangeOf(Quantity::Floors).captionText(), m_floors);
    form->addRow(QString(), fill);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(texts::cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &Quote::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &Quote::reject);
    connect(fill, &QPushButton::clicked, this, &Quote::fillFromBuilding);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Replaces the heights in the text box with those of the building. The three figures are checked
// from top to bottom and only the first problem is reported; after any message the text box keeps
// what it had.
void Quote::fillFromBuilding()
{
    const std::optional<double> first = userNumber(m_firstFloor->text());
    const std::optional<double> step = userNumber(m_floorToFloor->text());
    const std::optional<double> floors = userNumber(m_floors->text());
    const ValueRange &height = rangeOf(Quantity::Height);
    const ValueRange &floorToFloor = rangeOf(Quantity::FloorToFloor);
    const ValueRange &floorCount = rangeOf(Quantity::Floors);
    QString problem;
    // The empty optional is tested first, as text that is no number has no value to compare with
    // the range.
    if (!first || !height.contains(*first))
        problem = QStringLiteral("Nella casella 'Quota del primo piano (m)' bisogna inserire una "
                                 "quota in metri da %1 a %2")
                      .arg(height.minimumText(), height.maximumText());
    else if (!step || !floorToFloor.contains(*step))
        problem = QStringLiteral("Nella casella '%1' bisogna inserire un numero di "
                                 "metri maggiore di %2 e fino a %3")
                      .arg(floorToFloor.captionText(), floorToFloor.minimumText(),
                           floorToFloor.maximumText());
    else if (!floors || !floorCount.contains(*floors))
        problem =
            QStringLiteral("Nella casella '%1' bisogna inserire un numero "
                           "intero da %2 a %3")
                .arg(floorCount.captionText(), floorCount.minimumText(), floorCount.maximumText());
    if (!problem.isEmpty()) {
        m_prompts.message(Prompts::Icon::Critical, texts::attention, problem);
        return;
    }
    // With no problem found, all three values are present and within their ranges, so they can be
    // dereferenced. The figures first offered give the call buildingHeights(0, 3, 8).
    const std::vector<double> heights = buildingHeights(*first, *step, int(*floors));
    // Each figure can be in range while the building as a whole rises too high, so the last height
    // is checked as well. The test for an empty list comes first because back() needs an element.
    if (!heights.empty() && !height.contains(heights.back())) {
        m_prompts.message(
            Prompts::Icon::Critical, texts::attention,
            QStringLiteral("L'ultimo piano supera la quota di %1 metri").arg(height.maximumText()));
        return;
    }
    m_heights->setText(heightsText(heights));
}

// Takes the place of QDialog's accept, so OK cannot close the dialog before the text has been
// read.
void Quote::accept()
{
    const Read<std::vector<double>> read = heightsFromText(m_heights->text());
    if (!read) {
        // The dialog stays open with what was typed, to be corrected.
        m_prompts.message(Prompts::Icon::Critical, texts::attention, read.error());
        return;
    }
    // Stored before the dialog ends, so that a caller returning from exec finds the new list in
    // chosen().
    m_chosen = *read;
    QDialog::accept();
}

} // namespace ondaviva
