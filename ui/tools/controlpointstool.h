#pragma once

#include "ui/tools/tool.h"

namespace ondaviva {

class CalibrationCommands;

// Georeferenzia planimetria: the next two left clicks are points of known coordinates; Esc
// gives up. The right button keeps marking the calibration and reference points.
class ControlPointsTool : public Tool
{
public:
    explicit ControlPointsTool(CalibrationCommands &commands) : m_commands(commands) {}

    bool press(int button, int shift, QPointF at) override;
    void escape() override;
    bool armed() const override;
    bool drop() override;

private:
    CalibrationCommands &m_commands;
};

} // namespace ondaviva
