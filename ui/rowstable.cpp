/*
 * Supplies the parts of a window built round a table of rows: the table with its Elimina and
 * Chiudi buttons, and helpers to shape, fill and fit it. makeRowsTable comes first, then
 * shapeTable, then setCell for each cell; fitWidthToTable belongs last, when the columns have
 * their final widths.
 */
#include "ui/rowstable.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace ondaviva {

// The widgets belong to the window, but placing the table and the button row in a layout is left
// to the caller. The remove function is copied into the connection, so it may be a temporary; what
// it captures must last as long as the table.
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
        // The selection need not come in table order: choosing row 4 and then row 1 must still
        // pass on 1, 4.
        std::sort(rows.begin(), rows.end());
        if (!rows.isEmpty())
            remove(rows);
    });
    QObject::connect(chiudi, &QPushButton::clicked, window, &QWidget::close);
    return parts;
}

// The columns are set before the labels, which reach only columns that exist. Cells within the new
// size keep their items; those beyond it are dropped.
void shapeTable(QTableWidget *table, const QStringList &headers, int rows)
{
    table->setColumnCount(int(headers.size()));
    table->setRowCount(rows);
    table->setHorizontalHeaderLabels(headers);
}

void setCell(QTableWidget *table, int row, int column, const QString &text, Qt::ItemFlags flags,
             Qt::Alignment alignment)
{
    // An item already there is reused. Each change to it can raise itemChanged, so a caller
    // listening for edits must ignore the signal while filling.
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        table->setItem(row, column, item);
    }
    item->setText(text);
    item->setFlags(flags);
    item->setTextAlignment(alignment);
}

void fitWidthToTable(QWidget *window, QTableWidget *table)
{
    // With columns of 1300 pixels, a frame of 1, a scroll bar of 16 and margins of 9 on each side,
    // this comes to 1336. A screen 1280 wide limits it to 1280, and a window already wider is left
    // alone.
    int wanted = table->horizontalHeader()->length() + 2 * table->frameWidth() +
                 table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table);
    if (const QLayout *layout = window->layout()) {
        const QMargins margins = layout->contentsMargins();
        wanted += margins.left() + margins.right();
    }
    if (const QScreen *screen = window->screen())
        wanted = std::min(wanted, screen->availableGeometry().width());
    if (wanted > window->width())
        window->resize(wanted, window->height());
}

} // namespace ondaviva
