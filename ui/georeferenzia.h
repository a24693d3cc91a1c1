#pragma once

#include "model/georeference.h"

#include <QDialog>
#include <QPointF>

#include <functional>

class QComboBox;
class QLineEdit;

namespace ondaviva {

class CalibrationCommands;
class Prompts;
struct CommandContext;

// "Georeferenzia planimetria": the map coordinates of two points clicked on the plan and the
// reference system they are in. A bad value is refused with a message naming its box, and
// the dialog stays open; so it does when `apply` refuses the fit.
class Georeferenzia : public QDialog
{
    Q_OBJECT
public:
    // crs: the system offered first (the site's, when it has one). apply: places the plan;
    // false when the fit's scale is out of range.
    Georeferenzia(Prompts &prompts, QPointF canvas1, QPointF canvas2, const QString &crs,
                  std::function<bool(const ControlFit &)> apply, QWidget *parent = nullptr);

    void accept() override;

private:
    Prompts &m_prompts;
    QPointF m_canvas1;
    QPointF m_canvas2;
    std::function<bool(const ControlFit &)> m_apply;
    QLineEdit *m_boxes[4] = {}; // E1, N1, E2, N2
    QComboBox *m_crs = nullptr;
};

// The reference systems the dialog lists, "EPSG:N - name", the default first.
const QStringList &listedSystems();

// Asks the coordinates of the two points and georeferences the plan from them, in one undo
// step. False when it was given up (nothing changed).
bool georeferenceFromControlPoints(CommandContext &context, CalibrationCommands &calibration,
                                   QPointF canvas1, QPointF canvas2);

} // namespace ondaviva
