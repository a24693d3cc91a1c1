#pragma once

#include "model/antennafile.h"
#include "model/antennaformats.h"
#include "model/read.h"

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

// The same, asking nothing and writing nothing, for a table that names the file: a
// manufacturer's pattern gives its horizontal cut, its vertical one beside it, and the cuts to
// keep in the antenna folder once the table is imported (keepAntennaCutsQuietly()). Touches no
// widget, so it may run on a thread of its own.
struct QuietAntenna
{
    AntennaFile antenna;
    std::optional<AntennaFile> verticalCut;
    std::vector<AntennaCut> toKeep;
};
Read<QuietAntenna> readAntennaQuietly(const QString &path);

// Keeps each cut as an antenna file in the antenna folder, unless a different file of the same
// name is there already, which stays; a file that cannot be written is not said.
void keepAntennaCutsQuietly(const std::vector<AntennaCut> &cuts);

} // namespace ondaviva
