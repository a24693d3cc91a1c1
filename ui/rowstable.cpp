#include "rowstable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace ondaviva {

RowsTable makeRowsTable(QWidget *window, const std::function<void(const QList<int> &)> &remove)
{
    RowsTable parts;
    parts.table = new QTableWidget(window);
    parts.table->setObjectName(QStringLiteral("tabella"));
    parts.table->setSelectionBehavior(QAbstractItemView::SelectRows);
    parts.table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    parts.table->setEditTriggers(QAbstractItemView::DoubleClicked |
                                 QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    parts.table->verticalHeader()->hide();

    parts.elimina = new QPushButton(QStringLiteral("Elimina"), window);
    parts.elimina->setObjectName(QStringLiteral("Elimina"));
    parts.elimina->setEnabled(false);
    auto *chiudi = new QPushButton(QStringLiteral("Chiudi"), window);
    chiudi->setObjectName(QStringLiteral("Chiudi"));
    parts.buttons = new QHBoxLayout;
    parts.buttons->addWidget(parts.elimina);
    parts.buttons->addStretch();
    parts.buttons->addWidget(chiudi);

    QTableWidget *table = parts.table;
    QPushButton *elimina = parts.elimina;
    QObject::connect(table, &QTableWidget::itemSelectionChanged, elimina, [table, elimina] {
        elimina->setEnabled(!table->selectionModel()->selectedRows().isEmpty());
    });
    QObject::connect(elimina, &QPushButton::clicked, table, [table, remove] {
        QList<int> rows;
        for (const QModelIndex &index : table->selectionModel()->selectedRows())
            rows.append(index.row());
        std::sort(rows.begin(), rows.end());
        if (!rows.isEmpty())
            remove(rows);
    });
    QObject::connect(chiudi, &QPushButton::clicked, window, &QWidget::close);
    return parts;
}

} // namespace ondaviva
