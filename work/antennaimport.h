#pragma once

#include "model/antennafile.h"
#include "model/antennaformats.h"
#include "model/read.h"

#include <QString>

#include <optional>
#include <vector>

namespace ondaviva {

// An antenna file read asking nothing and writing nothing, for a table that names the file: a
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

// The cut of a manufacturer's pattern chosen to be loaded (the question comes in as `cut`), the
// other cut as its vertical one when it is, and every cut to keep in the antenna folder, the
// chosen first. The message when the pattern has no usable cut of that kind.
struct PickedCut
{
    AntennaFile antenna;
    std::optional<AntennaFile> verticalCut;
    std::vector<AntennaCut> toKeep;
};
Read<PickedCut> pickAntennaCut(const AntennaInFile &read, MsiCut cut, const QString &path);

class Document;

// The antenna read from `path` loaded into the work as Apri antenna loads it: a floor plan's
// brings its vertical cut along (given, or kept beside the file), the frequency it names or
// that was kept for it, the file's name and electrical tilt for the sources drawn with it.
// False, nothing changed, when the worksheet cannot take the pattern.
bool loadAntenna(Document &document, const AntennaFile &antenna, const QString &path,
                 std::optional<AntennaFile> verticalCut = std::nullopt);

// Whether the antenna folder holds a file of a different content under the name the cut of a
// manufacturer's pattern is kept by: the question keepAntennaCut() needs answered.
bool keptCutDiffers(const AntennaFile &antenna, MsiCut cut);
// Where the cut is kept.
QString keptCutPath(const AntennaFile &antenna, MsiCut cut);
// Keeps the cut as an antenna file in the antenna folder, its frequency beside it; a
// different file of the same name gives way only when `replace`. The reason, when it could
// not be written.
std::optional<QString> keepAntennaCut(const AntennaFile &antenna, MsiCut cut, bool replace);

// Keeps each cut, unless a different file of the same name is there already, which stays; a
// file that cannot be written is not said.
void keepAntennaCutsQuietly(const std::vector<AntennaCut> &cuts);

} // namespace ondaviva
