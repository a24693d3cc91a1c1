/*
 * Passes left clicks and Esc to the calibration commands, which also hold the waiting state.
 */
#include "ui/tools/controlpointstool.h"

#include "ui/commands/calibrationcommands.h"

namespace ondaviva {

bool ControlPointsTool::press(int button, int, QPointF at)
{
    // Another button gives false without reaching the commands, and ToolManager then offers the
    // press to the default tool.
    return button == 1 && m_commands.controlPointClick(at);
}

void ControlPointsTool::escape()
{
    m_commands.cancelControlPoints();
}

bool ControlPointsTool::armed() const
{
    return m_commands.awaitingControlPoints();
}

bool ControlPointsTool::drop()
{
    return m_commands.dropControlPoints();
}

} // namespace ondaviva
