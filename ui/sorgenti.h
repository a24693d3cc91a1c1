#pragma once

#include "model/georeference.h"
#include "model/site.h"

#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class QLineEdit;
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
    // than 1), else in pixels; the distances are those of the levels, highest first. On a
    // georeferenced plan the directions are azimuths from geographic north.
    void showSite(const Site &site, float metresPerPixel, const std::array<float, 4> &levels,
                  const std::optional<Georeference> &georeference = std::nullopt);

    // The columns after those of the report's table; all but VerticalCutColumn are edited.
    enum Column { HeightColumn = 11, TiltColumn, VerticalCutColumn, FrequencyColumn, AlphaColumn };

signals:
    // The rows (0 the first source) the user asked to remove, in increasing order.
    void removeRequested(const QList<int> &rows);
    // A value typed, as typed: the height of the plan's plane, or a source's height or tilt.
    void planeHeightTyped(const QString &text);
    // A source's value typed in one of the edited columns.
    void sourceValueTyped(int row, Sorgenti::Column column, const QString &text);

private:
    QTableWidget *m_table;
    QPushButton *m_elimina;
    QLineEdit *m_planeHeight;
    bool m_filling = false; // the table is being filled, not edited
    bool m_fitted = false;  // the window was widened to its table once
};

} // namespace ondaviva
