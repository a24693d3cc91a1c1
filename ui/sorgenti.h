#pragma once

#include "site.h"

#include <QList>
#include <QWidget>

#include <array>

class QPushButton;
class QTableWidget;

namespace ondaviva {

// The window "Sorgenti": a table of the site's sources, one row each, and "Elimina" for the
// selected rows. It shows what it is given; the main window does the removing. Closing
// deletes it.
class Sorgenti : public QWidget
{
    Q_OBJECT
public:
    explicit Sorgenti(QWidget *parent = nullptr);

    // Fills the table. Positions are in metres when the plan is calibrated (a scale other
    // than 1), else in pixels; the distances are those of the levels, highest first.
    void showSite(const Site &site, float metresPerPixel, const std::array<float, 4> &levels);

signals:
    // The rows (0 the first source) the user asked to remove, in increasing order.
    void removeRequested(const QList<int> &rows);

private:
    QTableWidget *m_table;
    QPushButton *m_elimina;
};

} // namespace ondaviva
