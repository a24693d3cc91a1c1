#pragma once

#include "model/antennafile.h"
#include "model/antennaformats.h"
#include "model/read.h"
#include "work/antennaimport.h"

#include <QString>

#include <optional>
#include <vector>

namespace ondaviva {

struct CommandContext;

// The antenna in a file: an antenna file, or one cut of a manufacturer's (MSI) pattern, which
// the user picks when it has both. The cuts of a manufacturer's pattern are kept as antenna
// files in the antenna folder, and the vertical one comes back through verticalCut. Empty
// with the reason in error, or with no error when the user cancelled.
std::optional<AntennaFile> readAntenna(CommandContext &context, const QString &path, QString *error,
                                       std::optional<AntennaFile> *verticalCut);

// readAntennaQuietly() and keepAntennaCutsQuietly(), for a table: work/antennaimport.h.

} // namespace ondaviva
