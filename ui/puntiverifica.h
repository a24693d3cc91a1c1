#pragma once

#include "model/compliance.h"
#include "model/report.h"

#include <QList>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

namespace ondaviva {

// The window "Punti di verifica": the site's verification points with their verdicts against
// the site's norm, the height, the environment and the name of each editable, and "Elimina" for the
// selected rows. It shows what it is given; the site does the changing. Closing deletes it.
class PuntiVerifica : public QWidget
{
    Q_OBJECT
public:
    explicit PuntiVerifica(QWidget *parent = nullptr);

    // Fills the table; `summary` says what the verdicts are measured against, or why there
    // are none.
    void showPoints(const TextTable &table, const QString &summary);

    enum Column {
        HeightColumn = 5,
        EnvironmentColumn = 6,
        VerdictColumn = 10,
        NameColumn = 12,
        LevelColumn = 13
    };

signals:
    void removeRequested(const QList<int> &rows); // increasing
    void heightTyped(int row, const QString &text);
    void nameTyped(int row, const QString &text);
    void environmentChosen(int row, ondaviva::Environment environment);

private:
    QTableWidget *m_table;
    QPushButton *m_elimina;
    QLabel *m_summary;
    bool m_filling = false; // the table is being filled, not edited
    bool m_fitted = false;  // the window was widened to its table once
};

} // namespace ondaviva
