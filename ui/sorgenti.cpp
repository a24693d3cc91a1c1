#include "sorgenti.h"

#include "report.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace ondaviva {

namespace {

QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

Sorgenti::Sorgenti(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("sorgenti"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Sorgenti"));
    resize(920, 260);

    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("tabella"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();

    m_elimina = new QPushButton(QStringLiteral("Elimina"), this);
    m_elimina->setObjectName(QStringLiteral("Elimina"));
    m_elimina->setEnabled(false);
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    chiudi->setObjectName(QStringLiteral("Chiudi"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_elimina);
    buttons->addStretch();
    buttons->addWidget(chiudi);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        m_elimina->setEnabled(!m_table->selectionModel()->selectedRows().isEmpty());
    });
    connect(m_elimina, &QPushButton::clicked, this, [this] {
        QList<int> rows;
        for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        if (!rows.isEmpty())
            emit removeRequested(rows);
    });
    connect(chiudi, &QPushButton::clicked, this, &QWidget::close);
}

void Sorgenti::showSite(const Site &site, float metresPerPixel, const std::array<float, 4> &levels)
{
    const TextTable table = sourcesTable(site, metresPerPixel, levels);
    m_table->clear();
    m_table->setColumnCount(int(table.headers.size()));
    m_table->setHorizontalHeaderLabels(table.headers);
    m_table->setRowCount(int(table.rows.size()));
    for (int row = 0; row < int(table.rows.size()); ++row)
        for (int column = 0; column < int(table.rows[row].size()); ++column)
            m_table->setItem(row, column, cell(table.rows[row][column], column != 1));
    m_table->resizeColumnsToContents();
    m_elimina->setEnabled(false);
}

} // namespace ondaviva
