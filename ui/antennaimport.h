#pragma once

#include "model/antennafile.h"
#include "model/read.h"

#include <QString>

#include <optional>

namespace ondaviva {

struct CommandContext;

// The antenna in a file: an antenna file, or one cut of a manufacturer's (MSI) pattern, which
// the user picks when it has both. The cuts of a manufacturer's pattern are kept as antenna
// files in the antenna folder, and the vertical one comes back through verticalCut. Empty
// with the reason in error, or with no error when the user cancelled.
std::optional<AntennaFile> readAntenna(CommandContext &context, const QString &path, QString *error,
                                       std::optional<AntennaFile> *verticalCut);

// The same, asking nothing, for a table that names the file: a manufacturer's pattern gives its
// horizontal cut (its vertical one through verticalCut), both kept in the antenna folder unless
// a different file of the same name is there already, which stays.
Read<AntennaFile> readAntennaQuietly(const QString &path, std::optional<AntennaFile> *verticalCut);

} // namespace ondaviva
