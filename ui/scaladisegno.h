#pragma once

#include "model/worksheet.h"

#include <QDialog>

#include <optional>

class QLineEdit;

namespace ondaviva {

class CalibrationCommands;
class Prompts;
struct CommandContext;

// "Calibra con la scala del disegno": the drawing's scale 1:N and the plan's resolution on
// paper. A bad value is refused with a message naming its box, and the dialog stays open.
class ScalaDisegno : public QDialog
{
    Q_OBJECT
public:
    // knownDpi: the plan's resolution on paper, shown in its box; 0 leaves the box empty.
    ScalaDisegno(Prompts &prompts, double knownDpi, QWidget *parent = nullptr);

    // What OK accepted.
    std::optional<DrawingScale> chosen() const { return m_chosen; }

    void accept() override;

private:
    Prompts &m_prompts;
    double m_knownDpi;
    QString m_shownDpi;
    QLineEdit *m_scale = nullptr;
    QLineEdit *m_dpi = nullptr;
    std::optional<DrawingScale> m_chosen;
};

// Asks the plan's scale and calibrates it from there, as the two clicks would; Annulla
// leaves the calibration as it was. True when the plan was calibrated.
bool calibrateFromDrawingScale(CommandContext &context, CalibrationCommands &calibration);

} // namespace ondaviva
