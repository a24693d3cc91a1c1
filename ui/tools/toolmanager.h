#pragma once

#include <QObject>
#include <QPointF>

namespace ondaviva {

class Tool;

// Gives the plan's presses, moves, double clicks, Esc and Enter to one tool at a time: the
// one a command armed last, or the default tool when none awaits clicks. The tools outlive
// the manager.
class ToolManager : public QObject
{
    Q_OBJECT
public:
    explicit ToolManager(Tool &defaultTool, QObject *parent = nullptr);

    Tool &activeTool() const { return *m_active; }
    Tool &defaultTool() const { return m_default; }

    // Follows what a command made of `tool`: armed, it becomes the active tool and the one
    // armed before gives up its clicks without a word; no longer armed, the default tool is
    // active again if `tool` was.
    void follow(Tool &tool);

    // A press on the canvas: the active tool's; what an armed tool leaves (a right click while
    // the points of known coordinates are awaited) goes to the default tool.
    void press(int button, int shift, QPointF at);
    void move(QPointF at);
    void doubleClick(int button, QPointF at);
    void escape();
    void enter();
    // Gives up the armed tool's clicks without a word, for a plan that went: whether a tool
    // was armed.
    bool dropArmed();

signals:
    // Enter's shortcut follows whether the active tool takes it.
    void activeToolChanged(Tool *tool);

private:
    void setActive(Tool &tool);
    // Back to the default tool once the active one awaits no more clicks.
    void settle();

    Tool &m_default;
    Tool *m_active;
};

} // namespace ondaviva
