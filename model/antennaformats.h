#pragma once

// The kinds of file an antenna opens from: the program's own antenna files and the patterns
// manufacturers publish (MSI / Planet). Each kind knows its line in the open dialog, tells its
// files by their content, whatever their names say, and reads them; the window asks the user
// only what a reading leaves open.

#include "model/antennafile.h"
#include "model/filefilter.h"
#include "model/msifile.h"
#include "model/read.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

// One cut of a manufacturer's pattern as an antenna of the program's own.
struct AntennaCut
{
    MsiCut cut = MsiCut::Horizontal;
    std::optional<AntennaFile> antenna; // empty when the cut cannot be one (see antennaFromMsi())
};

// What an antenna file holds.
struct AntennaInFile
{
    // An antenna file's antenna, to be used as it is.
    std::optional<AntennaFile> antenna;
    // Otherwise a manufacturer's pattern: its name and the cuts it holds, horizontal first.
    // With two, the user picks the one the plan shows; each is kept as an antenna file.
    QString patternName;
    std::vector<AntennaCut> cuts;

    // True when the user must pick a cut.
    bool asksCut() const { return cuts.size() > 1; }
};

struct AntennaFormat
{
    FileFilter filter; // its line in the open dialog
    // True for the content of one of its files.
    bool (*recognises)(const QByteArray &bytes);
    // The bytes read; `path` names the file in the message.
    Read<AntennaInFile> (*read)(const QByteArray &bytes, const QString &path);
};

// Every format, the program's own first. A format's files are told by their content alone, and
// no two formats claim the same file: the program's own files have no mark of their own and
// are whatever no other format claims.
std::span<const AntennaFormat> antennaFormats();

// The lines of the antenna open dialog: the program's own files, every file, then the
// manufacturers' files.
QList<FileFilter> antennaDialogFilters();

// The format whose files hold these bytes; every text is one format's.
const AntennaFormat &antennaFormatFor(const QByteArray &bytes);

// Reads a file with the format its content tells; a file over maxPatternFileBytes, or one that
// cannot be read, is refused with a message naming it.
Read<AntennaInFile> readAntennaIn(const QString &path);

} // namespace ondaviva
