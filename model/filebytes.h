#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringView>

#include <optional>

namespace ondaviva {

// Largest files of each kind the program reads whole: anything bigger was picked by mistake,
// and reading it would freeze the program while it fills the memory.
inline constexpr qint64 maxPatternFileBytes = 16 * 1000 * 1000; // antenna and MSI files
inline constexpr qint64 maxSiteFileBytes = 64 * 1000 * 1000;
inline constexpr qint64 maxPlanPdfBytes = 64 * 1000 * 1000;  // PDF drawings of a plan
inline constexpr qint64 maxTextFileBytes = 16 * 1000 * 1000; // texts the program shows

// The whole content of a file; empty when it cannot be opened or read (an empty name, a
// folder, a missing file, anything but a regular file) or holds more than maxBytes, which is
// checked before reading.
// The error, when asked for, names the file as the user sees it.
std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes,
                                        QString *error = nullptr);

// Replaces the file at path by bytes, whole or not at all: written beside, every byte checked,
// then renamed over. (Qt 6.4's QSaveFile::commit() reports success even when the last buffered
// bytes could not be written, as on a full disk, and puts a cut-short file in place of a whole
// one.) False, the old file untouched and nothing left beside it, when any byte failed; the
// reason, when asked for, is the first failure's, in Italian.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *reason = nullptr);

// Why writing the file at path failed, in Italian, as the user can act on it: the name is
// looked at first (a folder in its place, a name longer than the file system takes), then
// errorNumber, the system's code of the failure (errno; 0 when it is not known, as Qt often
// loses it), then the folder (missing, not writable) and the space left on its disk.
QString writeFailureReason(const QString &path, int errorNumber);

// Why a file's last operation failed, in Italian ("lo spazio sul disco è finito"), as
// writeFailureReason() says it for the file's name; Qt's own kind of error is the last resort.
QString failureReason(const QFileDevice &file, int errorNumber = 0);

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
