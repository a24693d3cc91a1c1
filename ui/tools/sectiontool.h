#pragma once

#include "ui/tools/tool.h"

namespace ondaviva {

class SiteCommands;

// Sezione verticale: the next two left clicks are the section's ends A and B; any other
// button or Esc gives up.
class SectionTool : public Tool
{
public:
    explicit SectionTool(SiteCommands &commands) : m_commands(commands) {}

    bool press(int button, int shift, QPointF at) override;
    void escape() override;
    bool armed() const override;
    bool drop() override;

private:
    SiteCommands &m_commands;
};

} // namespace ondaviva
