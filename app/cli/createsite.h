#pragma once

#include "app/cli/arguments.h"

#include <QString>

#include <optional>

namespace ondaviva {

// --crea-sito OUT: the site the window would make from the same steps (the plan opened, a plan
// larger than the canvas scaled to fit, calibrated from the drawing's scale or placed on the
// map by two canvas points and their coordinates, the tables and the buildings imported, the
// heights and the norm), written to OUT. Nothing when it was written, with a line for the
// user in `note` when something was left out (buildings off the plan); otherwise the one line
// that says why, nothing written. The name OUT and the inputs are the command's to check
// first. Needs a QGuiApplication.
std::optional<QString> createSite(const CommandArguments &arguments, QString *note = nullptr);

} // namespace ondaviva
