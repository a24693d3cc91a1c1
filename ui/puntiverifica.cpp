#include "puntiverifica.h"

#include "rowstable.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <array>

namespace ondaviva {

namespace {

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
    m_table->clear();
    m_table->setColumnCount(int(table.headers.size()));
    m_table->setHorizontalHeaderLabels(table.headers);
    m_table->setRowCount(int(table.rows.size()));
    for (int row = 0; row < int(table.rows.size()); ++row) {
        for (int column = 0; column < int(table.rows[row].size()); ++column) {
            auto *item = new QTableWidgetItem(table.rows[row][column]);
            Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
            if (column == HeightColumn || column == NameColumn)
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (column != EnvironmentColumn && column != VerdictColumn && column != NameColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(row, column, item);
        }
        // The environment is one of four: a list to choose from.
        auto *choice = new QComboBox(m_table);
        choice->setObjectName(QStringLiteral("ambiente%1").arg(row + 1));
        for (const Environment environment : environments)
            choice->addItem(environmentText(environment));
        choice->setCurrentText(table.rows[row][EnvironmentColumn]);
        connect(choice, &QComboBox::activated, this, [this, row](int index) {
            emit environmentChosen(row, environments[std::size_t(index)]);
        });
        m_table->setCellWidget(row, EnvironmentColumn, choice);
    }
    m_table->resizeColumnsToContents();
    m_filling = false;
    m_elimina->setEnabled(false);
}

} // namespace ondaviva
