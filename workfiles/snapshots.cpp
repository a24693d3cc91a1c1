#include "snapshots.h"

#include "canvas.h"
#include "installpaths.h"

#include <QFile>
#include <QImage>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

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

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// Writes the canvas as the snapshot file. The image goes to a file beside it first; just
// before it takes the snapshot file's name, `beforeReplacing` may move the old one away.
template <typename BeforeReplacing>
bool writeSnapshotFile(const Canvas &canvas, QString *error, BeforeReplacing beforeReplacing)
{
    QSaveFile file(snapshotPath());
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, file.errorString());
    if (!canvas.image().save(&file, "BMP")) {
        file.cancelWriting();
        return fail(error, QStringLiteral("BMP: ") + file.errorString());
    }
    if (!beforeReplacing(error)) {
        file.cancelWriting();
        return false;
    }
    return file.commit() || fail(error, file.errorString());
}

} // namespace

bool writeStartupSnapshot(const Canvas &canvas, QString *error)
{
    return writeSnapshotFile(canvas, error, [](QString *) { return true; });
}

bool salvapic(const Canvas &canvas, QString *error)
{
    // The old snapshot becomes the undo file by a rename, which keeps it byte for byte and
    // replaces the undo file in one step. A snapshot file that is missing leaves the undo file
    // as it is; the new snapshot is written all the same, so one lost file never stops the
    // snapshots that follow.
    return writeSnapshotFile(canvas, error, [](QString *) {
        std::error_code ec;
        std::filesystem::rename(nativePath(snapshotPath()), nativePath(undoPath()), ec);
        return true;
    });
}

bool undoSnapshot(Canvas &canvas, QString *error)
{
    QFile undoFile(undoPath());
    if (!undoFile.open(QIODevice::ReadOnly))
        return fail(error, undoFile.errorString());
    const QByteArray bytes = undoFile.readAll();
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return fail(error, QStringLiteral("not a picture"));
    // The snapshot file is replaced first so that the canvas and the files never disagree.
    QSaveFile snapshot(snapshotPath());
    if (!snapshot.open(QIODevice::WriteOnly) || snapshot.write(bytes) != bytes.size() ||
        !snapshot.commit())
        return fail(error, snapshot.errorString());
    canvas.setBackground(picture);
    return true;
}

} // namespace ondaviva
