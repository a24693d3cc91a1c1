#pragma once

#include "model/compliance.h"
#include "model/site.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ondaviva {

// The window "Edifici": the site's buildings, each with its floors (and walkable roof) under
// it and their verdicts against the site's norm; name, height, floors, base, environment and
// roof edited in the building's row; "Importa...", "Disegna" and "Elimina" for the selected
// building. It shows what it is given; the commands do the changing. Closing deletes it.
class Edifici : public QWidget
{
    Q_OBJECT
public:
    explicit Edifici(QWidget *parent = nullptr);

    // Fills the list. `levels` holds each building's levels as they are verified;
    // `verdicts`, when the site can be verified, their values. `summary` says what the verdicts
    // are measured against, or why there are none.
    void showBuildings(const std::vector<Building> &buildings,
                       const std::vector<std::vector<BuildingLevel>> &levels,
                       const std::optional<std::vector<BuildingVerdict>> &verdicts,
                       const QString &summary);

    // The columns: the building's own values, edited in its row, then its levels' values.
    enum Column {
        NameColumn,
        HeightColumn,
        FloorsColumn,
        BaseColumn,
        EnvironmentColumn,
        RoofColumn,
        LevelHeightColumn,
        FieldColumn,
        Field24hColumn,
        QuotientColumn,
        VerdictColumn
    };

signals:
    void importRequested();
    void drawRequested();
    // The building (0 the first) the user asked to remove.
    void removeRequested(int building);
    // A value typed, as typed, in the name, height, floors or base column of a building's row.
    void valueTyped(int building, Edifici::Column column, const QString &text);
    void environmentChosen(int building, ondaviva::Environment environment);
    void roofChosen(int building, bool walkable);

private:
    // The building whose row, or one of whose levels' rows, is selected; -1 for none.
    int selectedBuilding() const;

    QTreeWidget *m_tree;
    QLabel *m_summary;
    QPushButton *m_elimina;
    bool m_filling = false; // the list is being filled, not edited
    bool m_fitted = false;  // the window was widened to its list once
};

} // namespace ondaviva
