/*
 * Shows the verification points as a table and turns what the user does there into signals,
 * changing no point itself. The constructor builds the label, the table and the buttons once;
 * showPoints fills them and can be called again, reusing the cells already made. Edits,
 * environment choices and removals go out with row numbers, so the receiver's points must stand in
 * the order last shown.
 */
#include "ui/puntiverifica.h"

#include "ui/rowstable.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace ondaviva {

namespace {

// A position here is also the position in each row's list, which is filled in this order and read
// back by index.
constexpr std::array<Environment, 4> environments{
    Environment::Outdoor, Environment::IndoorWithWindows, Environment::IndoorNoWindows,
    Environment::ExposureOnly};

} // namespace

PuntiVerifica::PuntiVerifica(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("puntiVerifica"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Punti di verifica"));
    resize(1240, 280);

    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("esito"));
    m_summary->setWordWrap(true);
    const RowsTable parts =
        makeRowsTable(this, [this](const QList<int> &rows) { emit removeRequested(rows); });
    m_table = parts.table;
    m_elimina = parts.elimina;

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_summary);
    layout->addWidget(m_table);
    layout->addLayout(parts.buttons);

    connect(m_table, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        // Filling a cell raises itemChanged just as typing does; without the flag a refill would
        // send its own heights and names back as edits.
        if (m_filling)
            return;
        if (item->column() == HeightColumn)
            emit heightTyped(item->row(), item->text());
        else if (item->column() == NameColumn)
            emit nameTyped(item->row(), item->text());
    });
}

void PuntiVerifica::showPoints(const TextTable &table, const QString &summary)
{
    m_filling = true;
    m_summary->setText(summary);
    shapeTable(m_table, table.headers, int(table.rows.size()));
    for (int row = 0; row < int(table.rows.size()); ++row) {
        for (int column = 0; column < int(table.rows[row].size()); ++column) {
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (column == HeightColumn || column == NameColumn)
                flags |= Qt::ItemIsEditable;
            const bool words = column == EnvironmentColumn || column == VerdictColumn ||
                               column == NameColumn || column == LevelColumn;
            setCell(m_table, row, column, table.rows[row][column], flags,
                    words ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        }
        // The environment is one of four: a list to choose from, made once for its row.
        auto *choice = qobject_cast<QComboBox *>(m_table->cellWidget(row, EnvironmentColumn));
        if (!choice) {
            choice = new QComboBox(m_table);
            choice->setObjectName(QStringLiteral("ambiente%1").arg(row + 1));
            for (const Environment environment : environments)
                choice->addItem(environmentText(environment));
            // activated comes from the user's choice, not from the setCurrentText below, so a
            // refill emits nothing. The row can be captured because rows are added and dropped at
            // the table's end.
            connect(choice, &QComboBox::activated, this, [this, row](int index) {
                emit environmentChosen(row, environments[std::size_t(index)]);
            });
            m_table->setCellWidget(row, EnvironmentColumn, choice);
        }
        choice->setCurrentText(table.rows[row][EnvironmentColumn]);
    }
    m_table->resizeColumnsToContents();
    m_filling = false;
    // A refill with fewer rows can take selected ones away, so the button is matched again to what
    // is left.
    m_elimina->setEnabled(!m_table->selectionModel()->selectedRows().isEmpty());
    // Opened wide enough for every column.
    if (!m_fitted) {
        fitWidthToTable(this, m_table);
        m_fitted = true;
    }
}

} // namespace ondaviva
