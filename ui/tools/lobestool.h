#pragma once

#include "ui/tools/tool.h"

namespace ondaviva {

class AntennaCommands;
class CalibrationCommands;
class SiteCommands;

// The default tool: a left click draws the loaded antenna's lobes, a Ctrl+left click marks a
// verification point, a right click the calibration's points and then the reference point.
// The lobes and the marks go where the canvas's current position is: the press's point.
class LobesTool : public Tool
{
public:
    LobesTool(AntennaCommands &antenna, CalibrationCommands &calibration, SiteCommands &site)
        : m_antenna(antenna), m_calibration(calibration), m_site(site)
    {
    }

    bool press(int button, int shift, QPointF at) override;

private:
    AntennaCommands &m_antenna;
    CalibrationCommands &m_calibration;
    SiteCommands &m_site;
};

} // namespace ondaviva
