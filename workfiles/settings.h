#pragma once

#include "levels.h"

namespace ondaviva {

// The field levels chosen last, from the settings file in prog/; the default set when there
// is none yet or it holds no usable set.
FieldLevelSet loadLevels();

// Keeps the levels for the next run. False when the settings file cannot be written.
bool saveLevels(const FieldLevelSet &levels);

} // namespace ondaviva
