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

} // namespace ondaviva
