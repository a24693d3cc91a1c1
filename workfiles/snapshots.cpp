#include "snapshots.h"

#include "canvas.h"
#include "installpaths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSaveFile>

namespace ondaviva {

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

bool writeAtomically(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return fail(error, file.errorString());
    return true;
}

bool readWhole(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(error, file.errorString());
    *bytes = file.readAll();
    return true;
}

QByteArray bmpBytes(const Canvas &canvas)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    canvas.image().save(&buffer, "BMP");
    return bytes;
}

bool writeSnapshotFile(const Canvas &canvas, QString *error)
{
    return writeAtomically(hostPath(QString::fromLatin1(paths::snapshotFile)), bmpBytes(canvas),
                           error);
}

} // namespace

bool writeStartupSnapshot(const Canvas &canvas, QString *error)
{
    return writeSnapshotFile(canvas, error);
}

bool salvapic(const Canvas &canvas, QString *error)
{
    QByteArray previous;
    if (!readWhole(hostPath(QString::fromLatin1(paths::snapshotFile)), &previous, error))
        return false;
    if (!writeAtomically(hostPath(QString::fromLatin1(paths::undoFile)), previous, error))
        return false;
    return writeSnapshotFile(canvas, error);
}

bool undoSnapshot(Canvas &canvas, QString *error)
{
    QByteArray bytes;
    if (!readWhole(hostPath(QString::fromLatin1(paths::undoFile)), &bytes, error))
        return false;
    const QImage picture = QImage::fromData(bytes);
    if (picture.isNull())
        return fail(error, QStringLiteral("not a picture"));
    // The snapshot file is replaced first so that the canvas and the files never disagree.
    if (!writeAtomically(hostPath(QString::fromLatin1(paths::snapshotFile)), bytes, error))
        return false;
    canvas.setBackground(picture);
    return true;
}

} // namespace ondaviva
