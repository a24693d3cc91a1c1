#pragma once

#include <QList>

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

} // namespace ondaviva
