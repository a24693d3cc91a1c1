#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace ondaviva {

// The whole content of a file; empty when it cannot be opened or read (an empty name, a
// folder, a missing file).
std::optional<QByteArray> readWholeFile(const QString &path);

// The text of a file: UTF-8 when it is valid UTF-8 (a byte-order mark skipped), otherwise the
// Windows code page that older files were written in.
QString decodeText(QByteArray bytes);

// Blanks between the fields of a text file: spaces and tabs.
bool isBlank(QChar c);
QStringView trimBlanks(QStringView text);

// The message for a file that cannot be opened, naming it as the user sees it.
QString cannotOpenMessage(const QString &path);

} // namespace ondaviva
