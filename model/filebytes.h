#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace ondaviva {

// The whole content of a file; empty when it cannot be opened or read (an empty name, a
// folder, a missing file).
std::optional<QByteArray> readWholeFile(const QString &path);

// The message for a file that cannot be opened, naming it as the user sees it.
QString cannotOpenMessage(const QString &path);

} // namespace ondaviva
