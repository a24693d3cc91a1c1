/*
 * Hands every press, whatever its button, to the site commands, which hold the section being
 * picked and decide when it ends.
 */
#include "ui/tools/sectiontool.h"

#include "ui/commands/sitecommands.h"

namespace ondaviva {

bool SectionTool::press(int button, int, QPointF at)
{
    return m_commands.sectionClick(button, at);
}

void SectionTool::escape()
{
    m_commands.cancelSection();
}

bool SectionTool::armed() const
{
    return m_commands.isPickingSection();
}

bool SectionTool::drop()
{
    return m_commands.dropSection();
}

} // namespace ondaviva
