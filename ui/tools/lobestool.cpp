/*
 * Picks one command for each press from its button and modifiers.
 */
#include "ui/tools/lobestool.h"

#include "ui/commands/antennacommands.h"
#include "ui/commands/calibrationcommands.h"
#include "ui/commands/sitecommands.h"

namespace ondaviva {

bool LobesTool::press(int button, int shift, QPointF at)
{
    constexpr int ctrl = 2;
    // Tested before the plain left click, which would otherwise take it. Only the Ctrl bit counts:
    // Shift+Ctrl is 3, and 3 & 2 is still 2.
    if (button == 1 && (shift & ctrl))
        m_site.addVerificationPoint(at);
    else if (button == 1)
        m_antenna.drawLobes();
    else if (button == 2)
        m_calibration.markPoint();
    else
        return false; // other buttons do nothing
    return true;
}

} // namespace ondaviva
