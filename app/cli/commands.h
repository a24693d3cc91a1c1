#pragma once

// The commands, one file each. Each checks its own arguments, reads what it needs, writes its
// output and returns the exit code; the options given have already been checked against the
// option table.

#include "app/cli/common.h"

namespace ondaviva {

int campoCommand(const CommandCall &call);
int verificaCommand(const CommandCall &call);
int relazioneCommand(const CommandCall &call);
int mappaCommand(const CommandCall &call);
int sezioneCommand(const CommandCall &call);
int geojsonCommand(const CommandCall &call);
int creaSitoCommand(const CommandCall &call);

} // namespace ondaviva
