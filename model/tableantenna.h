#pragma once

// Where the antenna a table's row names lies. A table comes from outside, so its antenna cell
// may only name a file in the antenna folder or under the table's own folder: an absolute path,
// a ".." or a symbolic link that leads out of both is refused, and a file is known by its
// canonical path, so that one file spelled in several ways is read once.

#include "model/read.h"

#include <QString>

namespace ondaviva {

struct TableAntennaFile
{
    QString path; // canonical
};

// The canonical path of the regular file that `written` (as the cell holds it, "/" or "\"
// between folders) names in `antennaFolder`, looked at first, or under `tableFolder`; otherwise
// the problem, as a phrase to follow "Riga N, colonna "antenna": ", quoting `written` and never
// anything of a file's content.
Read<TableAntennaFile> tableAntennaPath(const QString &written, const QString &antennaFolder,
                                        const QString &tableFolder);

} // namespace ondaviva
