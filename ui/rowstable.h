#pragma once

#include <QList>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <functional>

class QHBoxLayout;
class QPushButton;
class QTableWidget;
class QWidget;

namespace ondaviva {

// What the sources and the points windows share: a table whose rows are selected whole,
// "Elimina" for the selected rows (enabled only with a selection) and "Chiudi".
struct RowsTable
{
    QTableWidget *table = nullptr;
    QPushButton *elimina = nullptr;
    QHBoxLayout *buttons = nullptr; // Elimina, a stretch, Chiudi
};

// Makes the parts in `window`; `remove` gets the selected rows in increasing order.
RowsTable makeRowsTable(QWidget *window, const std::function<void(const QList<int> &)> &remove);

// Gives the table its headers and rows. Cells already there stay, to be filled again with
// setCell(): a value typed in a cell changes the site, which fills the table while the cell's
// editor is still closing, and an editor whose cell was made anew no longer belongs to the
// table (Qt says so on standard error).
void shapeTable(QTableWidget *table, const QStringList &headers, int rows);
// The cell's text, flags and alignment, in the item that is there or in a new one.
void setCell(QTableWidget *table, int row, int column, const QString &text, Qt::ItemFlags flags,
             Qt::Alignment alignment);

// Widens the window, within the screen, until the table shows every column without scrolling.
void fitWidthToTable(QWidget *window, QTableWidget *table);

} // namespace ondaviva
