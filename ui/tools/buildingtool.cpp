/*
 * Forwards clicks, moves and keys to the building commands, which hold the drawing; the tool keeps
 * no state, so armed() answers from theirs.
 */
#include "ui/tools/buildingtool.h"

#include "ui/commands/buildingcommands.h"

namespace ondaviva {

bool BuildingTool::press(int button, int, QPointF at)
{
    return m_commands.drawingClick(button, at);
}

void BuildingTool::move(QPointF at)
{
    m_commands.pointerMoved(at);
}

void BuildingTool::doubleClick(int button, QPointF)
{
    // Left only: right clicks take corners back, and two quick ones must not close the outline.
    if (button == 1)
        m_commands.finishDrawing();
}

void BuildingTool::escape()
{
    m_commands.cancelDrawing();
}

void BuildingTool::enter()
{
    m_commands.finishDrawing();
}

bool BuildingTool::armed() const
{
    return m_commands.isDrawing();
}

bool BuildingTool::drop()
{
    return m_commands.dropDrawing();
}

} // namespace ondaviva
