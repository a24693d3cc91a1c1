/*
 * Fills a two-level tree with buildings and their levels, and turns the user's edits into signals
 * that carry a building's index. showBuildings() puts building i in top-level row i, and the
 * signal handlers and selectedBuilding() rely on that match to turn a row back into an index.
 * Nothing here changes a building: an edit goes out as a signal, and the rows follow the data at
 * the next showBuildings(). m_filling keeps the two directions apart, because filling a row raises
 * the same itemChanged signal as typing in it.
 */
#include "ui/edifici.h"

#include "model/buildings.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/report.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace ondaviva {

namespace {

// The order of the entries in each row's environment list: the chosen position is turned back into
// an Environment by indexing this array, so both uses must keep the same order.
constexpr std::array<Environment, 4> environments{
    Environment::Outdoor, Environment::IndoorWithWindows, Environment::IndoorNoWindows,
    Environment::ExposureOnly};

// Only a building's own values are typed, in its row; a level's row is read-only.
class BuildingValuesDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The editable flag belongs to a whole row, so the choice of columns is made here: returning
    // no editor leaves a cell closed even when its row is editable.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // A top-level row has no valid parent index; a level's row has its building's.
        const bool building = !index.parent().isValid();
        const int column = index.column();
        if (!building || (column != Edifici::NameColumn && column != Edifici::HeightColumn &&
                          column != Edifici::FloorsColumn && column != Edifici::BaseColumn))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
};

// Writes the given columns of one row, words to the left and numbers to the right. Each changed
// text raises itemChanged, so it is called while m_filling is set.
void setTexts(QTreeWidgetItem *item, const std::vector<std::pair<int, QString>> &texts)
{
    for (const auto &[column, text] : texts) {
        item->setText(column, text);
        const bool words = column == Edifici::NameColumn || column == Edifici::EnvironmentColumn ||
                           column == Edifici::VerdictColumn;
        item->setTextAlignment(column, words ? Qt::AlignLeft | Qt::AlignVCenter
                                             : Qt::AlignRight | Qt::AlignVCenter);
    }
}

// A building's verdict, and a school's or a hospital's mark beside it.
QString buildingVerdictText(const Building &building, const BuildingVerdict *verdict)
{
    // Without a verdict the text stays empty, which is not the same as "non conforme". A school
    // that complies reads "conforme; " and the mark; one not verified shows the mark alone, with
    // no separator.
    const QString text = !verdict            ? QString()
                         : verdict->complies ? QStringLiteral("conforme")
                                             : QStringLiteral("non conforme");
    if (!isSensitiveUse(building.use))
        return text;
    return text.isEmpty() ? sensitiveReceiverText()
                          : QStringLiteral("%1; %2").arg(text, sensitiveReceiverText());
}

} // namespace

Edifici::Edifici(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("edifici"));
    // Once closed, the window is deleted, so a plain pointer kept to it would dangle.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Edifici"));
    resize(1100, 360);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("esito"));
    m_summary->setWordWrap(true);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tabella"));
    // The captions name the values as the messages about a refused value do.
    m_tree->setHeaderLabels(
        {QStringLiteral("Edificio / piano"), rangeOf(Quantity::BuildingHeight).captionText(),
         rangeOf(Quantity::BuildingFloors).captionText(),
         rangeOf(Quantity::BuildingBase).captionText(), QStringLiteral("Ambiente"),
         QStringLiteral("Copertura praticabile"), QStringLiteral("Quota (m)"),
         QStringLiteral("Campo max (V/m)"), QStringLiteral("Campo 24 h max (V/m)"),
         QStringLiteral("Quoziente max"), QStringLiteral("Esito")});
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // The tree doesn't take ownership of a delegate set on it; having the tree as parent is what
    // deletes it.
    m_tree->setItemDelegate(new BuildingValuesDelegate(m_tree));
    m_tree->setAlternatingRowColors(true);

    auto *importa = new QPushButton(QStringLiteral("Importa..."), this);
    importa->setObjectName(QStringLiteral("Importa"));
    auto *disegna = new QPushButton(QStringLiteral("Disegna"), this);
    disegna->setObjectName(QStringLiteral("Disegna"));
    m_elimina = new QPushButton(QStringLiteral("Elimina"), this);
    m_elimina->setObjectName(QStringLiteral("Elimina"));
    m_elimina->setEnabled(false);
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("Chiudi"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(importa);
    buttons->addWidget(disegna);
    buttons->addWidget(m_elimina);
    buttons->addStretch();
    buttons->addWidget(chiudi);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_tree);
    layout->addLayout(buttons);

    connect(importa, &QPushButton::clicked, this, &Edifici::importRequested);
    connect(disegna, &QPushButton::clicked, this, &Edifici::drawRequested);
    // The selection is read at the click, not remembered, so the index fits the rows as they are
    // now.
    connect(m_elimina, &QPushButton::clicked, this, [this] {
        if (const int building = selectedBuilding(); building >= 0)
            emit removeRequested(building);
    });
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this,
            [this] { m_elimina->setEnabled(selectedBuilding() >= 0); });
    // Also raised by the program's own writing, hence the m_filling test: without it a refill
    // would send every value back as if typed. A change in a column not named below is ignored.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_filling || item->parent())
            return;
        const int building = m_tree->indexOfTopLevelItem(item);
        // No text editor opens in this column, so a change here comes from its check box.
        if (column == RoofColumn)
            emit roofChosen(building, item->checkState(RoofColumn) == Qt::Checked);
        else if (column == NameColumn || column == HeightColumn || column == FloorsColumn ||
                 column == BaseColumn)
            emit valueTyped(building, Column(column), item->text(column));
    });
}

// Climbs from the selected row to its top-level row: with the second building's third level
// selected the result is 1, as for the building's own row.
int Edifici::selectedBuilding() const
{
    const QList<QTreeWidgetItem *> selected = m_tree->selectedItems();
    if (selected.isEmpty())
        return -1;
    QTreeWidgetItem *item = selected.first();
    while (item->parent())
        item = item->parent();
    return m_tree->indexOfTopLevelItem(item);
}

// Can be called again at any time with new data. Levels or verdicts shorter than the building list
// are accepted: the rows they don't reach get no levels or no values.
void Edifici::showBuildings(const std::vector<Building> &buildings,
                            const std::vector<std::vector<BuildingLevel>> &levels,
                            const std::optional<std::vector<BuildingVerdict>> &verdicts,
                            const QString &summary)
{
    // Stays set until the rows and columns are done; a return added in between would leave the
    // user's edits ignored from then on.
    m_filling = true;
    m_summary->setText(summary);
    // The rows already there stay, to be filled again: a value typed changes the site, which
    // fills the list while the cell's editor is still closing.
    const int count = int(buildings.size());
    // Rows go and come only at the end, so the others keep their index: from five rows to three,
    // rows 4 and 3 go and 0 to 2 stay. A row taken out belongs to the caller, hence the delete.
    while (m_tree->topLevelItemCount() > count)
        delete m_tree->takeTopLevelItem(m_tree->topLevelItemCount() - 1);
    while (m_tree->topLevelItemCount() < count)
        m_tree->addTopLevelItem(new QTreeWidgetItem);
    for (int row = 0; row < count; ++row) {
        const Building &building = buildings[std::size_t(row)];
        // Points into the caller's vector, so it is used only within this call; null means no
        // verdict for this row.
        const BuildingVerdict *verdict = verdicts && std::size_t(row) < verdicts->size()
                                             ? &(*verdicts)[std::size_t(row)]
                                             : nullptr;
        QTreeWidgetItem *item = m_tree->topLevelItem(row);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                       Qt::ItemIsUserCheckable);
        setTexts(item, {{NameColumn, building.name},
                        {HeightColumn, plainNumber(building.height)},
                        {FloorsColumn, plainNumber(building.floors)},
                        {BaseColumn, plainNumber(building.base)},
                        {VerdictColumn, buildingVerdictText(building, verdict)}});
        item->setToolTip(NameColumn,
                         isSensitiveUse(building.use)
                             ? building.use + QStringLiteral(": ") + sensitiveReceiverText()
                             : building.use);
        // Setting a check state is what makes the box appear in this column.
        item->setCheckState(RoofColumn, building.roof ? Qt::Checked : Qt::Unchecked);
        // The environment is one of four: a list to choose from, made once for its row.
        auto *choice = qobject_cast<QComboBox *>(m_tree->itemWidget(item, EnvironmentColumn));
        // A reused row still has its list, so a second one isn't made. The tree owns it once it is
        // set on the row.
        if (!choice) {
            choice = new QComboBox(m_tree);
            choice->setObjectName(QStringLiteral("ambiente%1").arg(row + 1));
            for (const Environment environment : environments)
                choice->addItem(environmentText(environment));
            // The row number captured stays right because rows are only added or removed at the
            // end. The activated signal comes from a user's choice alone, so the setCurrentText()
            // below doesn't emit environmentChosen.
            connect(choice, &QComboBox::activated, this, [this, row](int index) {
                emit environmentChosen(row, environments[std::size_t(index)]);
            });
            m_tree->setItemWidget(item, EnvironmentColumn, choice);
        }
        choice->setCurrentText(environmentText(building.environment));

        // The two branches differ in kind, so the result is a temporary copy, which the reference
        // keeps alive to the end of this pass.
        const std::vector<BuildingLevel> &its = std::size_t(row) < levels.size()
                                                    ? levels[std::size_t(row)]
                                                    : std::vector<BuildingLevel>{};
        const int floors = int(its.size());
        while (item->childCount() > floors)
            delete item->takeChild(item->childCount() - 1);
        while (item->childCount() < floors)
            item->addChild(new QTreeWidgetItem);
        for (int k = 0; k < floors; ++k) {
            const BuildingLevel &level = its[std::size_t(k)];
            QTreeWidgetItem *child = item->child(k);
            // Without the editable flag, a level's row can be selected, for removing its building,
            // but not typed in.
            child->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            // The value columns start empty so that a reused row loses its old figures when there
            // is no verdict. The indices 3 to 6 below are places in this list, not column numbers:
            // a new entry must go after them or shift them.
            std::vector<std::pair<int, QString>> texts{
                {NameColumn, levelName(level, k)},
                {EnvironmentColumn, environmentText(level.environment)},
                {LevelHeightColumn, fixedNumber(level.height, 2)},
                {FieldColumn, {}},
                {Field24hColumn, {}},
                {QuotientColumn, {}},
                {VerdictColumn, {}}};
            if (verdict && std::size_t(k) < verdict->levels.size()) {
                const LevelVerdict &values = verdict->levels[std::size_t(k)];
                texts[3].second = fieldValueText(values.field);
                // The 24-hour field is optional; its cell stays blank when there is none.
                texts[4].second = values.field24h ? fieldValueText(*values.field24h) : QString();
                texts[5].second = fixedNumber(values.exposureQuotient, 3);
                texts[6].second = levelVerdictText(values);
            }
            setTexts(child, texts);
        }
        item->setExpanded(true);
    }
    for (int column = 0; column < m_tree->columnCount(); ++column)
        m_tree->resizeColumnToContents(column);
    m_filling = false;
    // The rows removed may have held the selection, so the button is set again from what is left.
    m_elimina->setEnabled(selectedBuilding() >= 0);
    // Opened wide enough for every column, within the screen, once it has some to show.
    if (!m_fitted && count > 0) {
        // Header, both frame edges, room for a vertical scroll bar, then the layout's margins:
        // 1300 + 2 + 16 + 18 gives 1336, which replaces the initial 1100, or is cut to 1280 on a
        // screen that wide.
        int wanted = m_tree->header()->length() + 2 * m_tree->frameWidth() +
                     m_tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_tree);
        const QMargins margins = layout()->contentsMargins();
        wanted += margins.left() + margins.right();
        if (const QScreen *shown = screen())
            wanted = std::min(wanted, shown->availableGeometry().width());
        // Only ever widened; a window already wide enough keeps its size.
        if (wanted > width())
            resize(wanted, height());
        // Set even when no resize was needed, so a later refill leaves the width the user has
        // given.
        m_fitted = true;
    }
}

} // namespace ondaviva
