#pragma once

#include "ui/tools/tool.h"

namespace ondaviva {

class BuildingCommands;

// Disegna: the left clicks are a new building's corners, a right click takes the last one
// back; Enter or a double click closes the outline, Esc gives up. Every press is the
// drawing's while it lasts: no lobe, no mark.
class BuildingTool : public Tool
{
public:
    explicit BuildingTool(BuildingCommands &commands) : m_commands(commands) {}

    bool press(int button, int shift, QPointF at) override;
    void move(QPointF at) override;
    void doubleClick(int button, QPointF at) override;
    void escape() override;
    void enter() override;
    bool takesEnter() const override { return true; }
    bool armed() const override;
    bool drop() override;

private:
    BuildingCommands &m_commands;
};

} // namespace ondaviva
