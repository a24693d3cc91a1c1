#pragma once

#include "workfiles/planfiles.h"

#include <QSize>
#include <QString>

#include <optional>

namespace ondaviva {

struct CommandContext;

// A PDF drawing read for the plan canvas of size `fit`, asking which page when it has several.
// A file that cannot be read gets a message naming it; empty then, or when the page choice was
// given up, and nothing has changed.
std::optional<PdfPlan> askPdfPlan(CommandContext &context, const QString &path, QSize fit);

} // namespace ondaviva
