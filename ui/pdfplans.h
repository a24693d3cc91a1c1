#pragma once

#include "workfiles/planformats.h"

#include <QSize>
#include <QString>

#include <optional>

namespace ondaviva {

struct CommandContext;

// A plan read for the plan canvas of size `fit` by the format its content tells, asking which
// page of a PDF drawing when it has several, with a progress dialog while the drawing is read.
// A file that cannot be read gets a message naming it; empty then, or when the page choice or
// the reading was given up, and nothing has changed.
std::optional<OpenedPlan> askPlan(CommandContext &context, const QString &path, QSize fit);

} // namespace ondaviva
