#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <optional>

namespace ondaviva {

// Largest files of each kind the program reads whole: anything bigger was picked by mistake,
// and reading it would freeze the program while it fills the memory.
inline constexpr qint64 maxPatternFileBytes = 16 * 1000 * 1000; // antenna and MSI files
inline constexpr qint64 maxSiteFileBytes = 64 * 1000 * 1000;
inline constexpr qint64 maxTextFileBytes = 16 * 1000 * 1000; // texts the program shows

// The whole content of a file; empty when it cannot be opened or read (an empty name, a
// folder, a missing file, anything but a regular file) or holds more than maxBytes, which is
// checked before reading.
// The error, when asked for, names the file as the user sees it.
std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes,
                                        QString *error = nullptr);

// The text of a file: UTF-8 when it is valid UTF-8 (a byte-order mark skipped), otherwise the
// Windows code page that older files were written in.
QString decodeText(QByteArray bytes);

// Blanks between the fields of a text file: spaces and tabs.
bool isBlank(QChar c);
QStringView trimBlanks(QStringView text);

// The message for a file that cannot be opened, naming it as the user sees it and saying why,
// in Italian, as far as the file system tells.
QString cannotOpenMessage(const QString &path);

// Nothing for a regular file (a link to one included); otherwise cannotOpenMessage(). Asked
// before a user's file is opened: a FIFO's open waits for a writer, a device never ends.
std::optional<QString> notRegularFileProblem(const QString &path);

// The message for a file refused for its size, naming it and its size.
QString tooLargeMessage(const QString &path, qint64 bytes, qint64 maxBytes);

} // namespace ondaviva
