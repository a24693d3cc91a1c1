#pragma once

#include "model/levels.h"

namespace ondaviva {

struct CommandContext;

// The Inserisci commands that annotate the plan at fixed places. Each ends with the undo
// snapshot; a refused command draws nothing and takes none.

// The scale bar in the bottom-left corner; refused, with the calibration help, while the
// plan is not calibrated.
void mscalaClick(CommandContext &context);

// The legend of the four field levels in the bottom-right corner.
void mlegendaClick(CommandContext &context, const FieldLevelSet &levels = dpcm2003Levels);

// The dash-dot circle of a typed radius in metres around the antenna. lobeDrawnSinceLoad:
// a left click has plotted the lobes of the antenna now loaded, so the antenna origin is a
// point of the plan and not the pattern origin left by the file.
void mraggioClick(CommandContext &context, bool lobeDrawnSinceLoad);

} // namespace ondaviva
