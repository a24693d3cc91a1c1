/*
 * Keeps one tool active and routes the canvas's events to it. Commands arm a tool through
 * follow(); after a press, double click, Esc or Enter, settle() asks the tool whether it still
 * awaits clicks and otherwise returns to the default one.
 */
#include "ui/tools/toolmanager.h"

#include "ui/tools/tool.h"

namespace ondaviva {

ToolManager::ToolManager(Tool &defaultTool, QObject *parent)
    : QObject(parent), m_default(defaultTool), m_active(&defaultTool)
{
}

void ToolManager::follow(Tool &tool)
{
    if (&tool == &m_default)
        return;
    if (!tool.armed()) {
        settle();
        return;
    }
    if (&tool == m_active)
        return;
    Tool &before = *m_active;
    // Active first: the one before may report its end while it gives up.
    setActive(tool);
    if (&before != &m_default)
        before.drop();
}

void ToolManager::press(int button, int shift, QPointF at)
{
    // Kept by reference because the press may change m_active through follow(): the test below
    // concerns the tool that was pressed.
    Tool &tool = *m_active;
    if (!tool.press(button, shift, at) && &tool != &m_default)
        m_default.press(button, shift, at);
    settle();
}

void ToolManager::move(QPointF at)
{
    m_active->move(at);
}

void ToolManager::doubleClick(int button, QPointF at)
{
    m_active->doubleClick(button, at);
    settle();
}

void ToolManager::escape()
{
    m_active->escape();
    settle();
}

void ToolManager::enter()
{
    if (m_active->takesEnter())
        m_active->enter();
    settle();
}

bool ToolManager::dropArmed()
{
    if (m_active == &m_default)
        return false;
    Tool &armed = *m_active;
    // The default tool is active before the drop, so a follow() called meanwhile finds the change
    // already made.
    setActive(m_default);
    return armed.drop();
}

void ToolManager::setActive(Tool &tool)
{
    if (m_active == &tool)
        return;
    m_active = &tool;
    emit activeToolChanged(m_active);
}

void ToolManager::settle()
{
    if (m_active != &m_default && !m_active->armed())
        setActive(m_default);
}

} // namespace ondaviva
