#include "workfiles/snapshots.h"

#include "model/filebytes.h"
#include "surface/canvas.h"
#include "workfiles/bmpfile.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

namespace ondaviva {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QString snapshotPath()
{
    return hostPath(QString::fromLatin1(paths::snapshotFile));
}

QString undoPath()
{
    return hostPath(QString::fromLatin1(paths::undoFile));
}

// The new file written beside `path` before it takes its name is path.XXXXXXXX.new.
QString newFileName(const QString &path, quint32 tag)
{
    return path + QStringLiteral(".%1.new").arg(tag, 8, 16, QLatin1Char('0'));
}

QString newFilePattern(const QString &path)
{
    return QFileInfo(path).fileName() + QStringLiteral(".????????.new");
}

// Opens a file of a new name beside `path`, one that no one else is writing.
bool openNewFileBeside(const QString &path, QFile &file)
{
    for (int attempt = 0;; ++attempt) {
        file.setFileName(newFileName(path, QRandomGenerator::global()->generate()));
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
            return true;
        if (attempt == 3 || !file.exists())
            return false;
    }
}

// Replaces the file at `path` by `pieces`, one after the other. They go into a new file beside
// it, one write each, and that file then takes the name by a rename, so the file is never seen
// half-written; just before, `beforeReplacing` may move the old file away. Nothing is forced to
// disk: the temp folder's files are worthless after a power cut, and waiting for the disk would be
// most of what a snapshot costs. On failure the new file is removed.
template <typename BeforeReplacing>
bool replaceFile(const QString &path, const std::vector<QByteArray> &pieces, QString *error,
                 BeforeReplacing beforeReplacing)
{
    // The reason is the target's: a folder in its place or a name too long is said of the name
    // the user knows. The system's code is read at once, before Qt's clean-up changes it.
    QFile file;
    errno = 0;
    if (!openNewFileBeside(path, file))
        return fail(error, writeFailureReason(path, errno));
    errno = 0;
    const bool written =
        std::all_of(pieces.begin(), pieces.end(),
                    [&file](const QByteArray &bytes) { return file.write(bytes) == bytes.size(); });
    int errorNumber = errno;
    if (written) {
        errno = 0;
        file.close();
        errorNumber = errno;
    }
    if (!written || file.error() != QFileDevice::NoError) {
        file.close();
        file.remove();
        return fail(error, writeFailureReason(path, errorNumber));
    }
    beforeReplacing();
    std::error_code ec;
    std::filesystem::rename(nativePath(file.fileName()), nativePath(path), ec);
    if (ec) {
        file.remove();
        return fail(error, writeFailureReason(path, ec.value()));
    }
    return true;
}

// Writes the canvas as the snapshot file, as a 24-bit BMP.
template <typename BeforeReplacing>
bool writeSnapshotFile(const Canvas &canvas, QString *error, BeforeReplacing beforeReplacing)
{
    const QByteArray bytes = bmp24Bytes(canvas.image());
    if (bytes.isEmpty())
        return fail(error, QStringLiteral("BMP: the canvas has no picture"));
    return replaceFile(snapshotPath(), {bytes}, error, beforeReplacing);
}

} // namespace

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

bool replaceFileQuickly(const QString &path, const QByteArray &bytes, QString *error)
{
    return replaceFile(path, {bytes}, error, [] {});
}

bool replaceFileQuickly(const QString &path, const std::vector<QByteArray> &pieces, QString *error)
{
    return replaceFile(path, pieces, error, [] {});
}

void removeUnfinishedFiles(const QString &path)
{
    QDir folder = QFileInfo(path).dir();
    for (const QString &name : folder.entryList({newFilePattern(path)}, QDir::Files))
        folder.remove(name);
}

bool writeStartupSnapshot(const Canvas &canvas, QString *error)
{
    // A run that ended in the middle of a snapshot may have left its new file behind.
    removeUnfinishedFiles(snapshotPath());
    return writeSnapshotFile(canvas, error, [] {});
}

bool salvapic(const Canvas &canvas, QString *error)
{
    // The old snapshot becomes the undo file by a rename, which keeps it byte for byte and
    // replaces the undo file in one step. A snapshot file that is missing leaves the undo file
    // as it is; the new snapshot is written all the same, so one lost file never stops the
    // snapshots that follow.
    return writeSnapshotFile(canvas, error, [] {
        std::error_code ec;
        std::filesystem::rename(nativePath(snapshotPath()), nativePath(undoPath()), ec);
    });
}

bool undoSnapshot(Canvas &canvas, QString *error)
{
    QFile undoFile(undoPath());
    if (!undoFile.open(QIODevice::ReadOnly))
        return fail(error, cannotOpenMessage(undoPath()));
    const QByteArray bytes = undoFile.readAll();
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return fail(error, QStringLiteral("not a picture"));
    // The snapshot file is replaced first so that the canvas and the files never disagree.
    if (!replaceFile(snapshotPath(), {bytes}, error, [] {}))
        return false;
    canvas.setBackground(picture);
    return true;
}

} // namespace ondaviva
