#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace ondaviva {

// True when both names lead to one file on disk: through symbolic links, hard links (a second
// name for the same file), "./" and the like. A name with no file behind it is no other file.
bool isSameFile(const QString &a, const QString &b);

// The first of the files a command reads that writing `output` would replace, if any.
std::optional<QString> inputWrittenOver(const QString &output, const QStringList &inputs);

// Why a file may not be written at `output`, as a phrase to follow the file's name ("il nome
// del file deve finire in .png"): a name that ends in none of `suffixes` (".png", any case), or
// a name that leads to something other than a regular file: a folder, a FIFO, a device, a
// socket, a symbolic link that leads nowhere or round to itself. A new name is fine; so is a
// link to a regular file, whose target is then written, the link left as it is. Every command
// that writes a file asks it first.
std::optional<QString> outputNameProblem(const QString &output, const QStringList &suffixes);

} // namespace ondaviva
