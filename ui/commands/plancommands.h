#pragma once

#include "ui/prompts.h"

#include <QImage>
#include <QString>

#include <functional>

namespace ondaviva {

class AntennaCommands;
class CalibrationCommands;
class SiteFileCommands;
struct CommandContext;

// The plan's commands of the File and Modifica menus: a plan opened, pasted or saved as a
// picture, Undo, the drawing's scale, and Exit.
class PlanCommands
{
public:
    struct Hooks
    {
        std::function<void()> refreshDirection; // the panel's direction and its dial again
        std::function<void()> exit;             // the user confirmed Exit
    };

    PlanCommands(CommandContext &context, CalibrationCommands &calibration,
                 SiteFileCommands &siteFiles, AntennaCommands &antenna, Hooks hooks);

    void maprimappaClick();
    void mincollaClick();
    void msalvaClick();
    void mannullaClick();
    void mscaladisegnoClick();
    void mexitClick();

    // A plan opened as Apri planimetria opens it; false when it was refused (after the message).
    bool openPlan(const QString &path);
    // A file named on the command line: a site file, a plan or an antenna file, opened as
    // its command would open it. False when it was refused (after the message).
    bool openGivenFile(const QString &path);

private:
    // Whether the plan is larger than the canvas and the user wants it scaled to fit.
    bool fitsAfterAsking(const QImage &picture, const QString &title);

    CommandContext &m_context;
    CalibrationCommands &m_calibration;
    SiteFileCommands &m_siteFiles;
    AntennaCommands &m_antenna;
    Hooks m_hooks;
    FileDialogSettings m_commonDialog2; // plan
    FileDialogSettings m_commonDialog4; // save
};

} // namespace ondaviva
