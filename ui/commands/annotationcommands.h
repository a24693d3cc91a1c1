#pragma once

#include <QPointer>

namespace ondaviva {

class Bussola;
struct CommandContext;

// The Inserisci commands that annotate the plan. Each ends with the undo snapshot; a refused
// command draws nothing and takes none.
class AnnotationCommands
{
public:
    explicit AnnotationCommands(CommandContext &context);
    ~AnnotationCommands();

    // Punti Cardinali: a fresh compass dialog, whose rose is pasted on the plan.
    void mbussClick();
    // The scale bar in the bottom-left corner; refused, with the calibration help, while the
    // plan is not calibrated.
    void mscalaClick();
    // The legend of the document's four field levels in the bottom-right corner.
    void mlegendaClick();
    // The dash-dot circle of a typed radius in metres around the antenna; refused until a
    // left click has plotted the lobes of the antenna now loaded, so that the antenna origin
    // is a point of the plan and not the pattern origin left by the file.
    void mraggioClick();

private:
    CommandContext &m_context;
    QPointer<Bussola> m_bussola;
};

} // namespace ondaviva
