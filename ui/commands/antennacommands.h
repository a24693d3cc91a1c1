#pragma once

#include "ui/prompts.h"

#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QLineEdit;

namespace ondaviva {

class Infoant;
struct CommandContext;

// The antenna: opened from its file, its lobes drawn by a left click on the plan, its
// information window.
class AntennaCommands
{
public:
    // The panel's boxes the lobes are drawn from and the distances of their levels go to.
    struct Panel
    {
        QLineEdit *power = nullptr;              // Text3, watts
        QLineEdit *direction = nullptr;          // Text2, degrees
        QLineEdit *height = nullptr;             // Text12, a floor plan's source height, metres
        QLineEdit *tilt = nullptr;               // Text13, and its mechanical tilt, degrees
        std::array<QLineEdit *, 4> levelBoxes{}; // in drawing order
        std::function<void()> showAntenna;       // its name, gain and lobe kind on the panel
        std::function<void()> refreshDirection;  // the panel's direction and its dial again
    };

    AntennaCommands(CommandContext &context, Panel panel);
    ~AntennaCommands();

    void mapriantennaClick();
    // False when the file was refused (after the message): the loaded antenna stays.
    bool openAntenna(const QString &path);
    // A left click at the canvas's current position: the lobes of the loaded antenna.
    void drawLobes();
    void minfoantClick();

private:
    CommandContext &m_context;
    Panel m_panel;
    FileDialogSettings m_commonDialog1; // antenna file
    QPointer<Infoant> m_infoant;
};

} // namespace ondaviva
