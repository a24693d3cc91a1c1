#pragma once

#include <QString>

namespace ondaviva {

// A file filter choice: the description the user reads and the patterns it stands for,
// separated by ';' ("*.bmp;*.gif").
struct FileFilter
{
    QString description;
    QString patterns;

    friend bool operator==(const FileFilter &, const FileFilter &) = default;
};

} // namespace ondaviva
