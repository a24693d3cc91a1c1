#pragma once

#include "model/levels.h"

#include <QString>

namespace ondaviva {

// The field levels chosen last, from the settings file in prog/; the default set when there
// is none yet or it holds no usable set.
FieldLevelSet loadLevels();

// Keeps the levels for the next run. False when the settings file cannot be written, with the
// reason in Italian when asked for; the file in place then stays as it was.
bool saveLevels(const FieldLevelSet &levels, QString *reason = nullptr);

} // namespace ondaviva
