#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <vector>

namespace ondaviva {

class Canvas;

// One-step undo of the plan canvas, kept on disk in two BMP files of the temp folder: the
// snapshot file (the canvas as of the last snapshot) and the undo file (the snapshot before
// it). Every file is replaced atomically, so a crash never leaves a torn image behind.

// Takes the undo snapshot: the snapshot file becomes the undo file, byte for byte, and the
// canvas image is written as the new snapshot file. Without a snapshot file to move (it was
// deleted, or an earlier snapshot failed) the undo file stays as it was and the new snapshot
// is still written. False with a reason when the new snapshot cannot be written.
bool salvapic(const Canvas &canvas, QString *error = nullptr);

// Puts the undo file back on the canvas as its background and makes it the snapshot file
// too. When the undo file is missing or is not a picture, nothing changes and false is
// returned.
bool undoSnapshot(Canvas &canvas, QString *error = nullptr);

// Writes the canvas as the snapshot file, leaving the undo file alone; the last step of
// start-up.
bool writeStartupSnapshot(const Canvas &canvas, QString *error = nullptr);

// Replaces a file of the temp folder as the snapshots are replaced: written beside in one
// unbuffered write, every byte checked, then renamed over; never forced to disk. False with a
// reason, the old file untouched and nothing left beside it, when any byte failed.
bool replaceFileQuickly(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// The same with the bytes in pieces, written one after the other: a large file made of parts
// kept elsewhere is not copied whole first.
bool replaceFileQuickly(const QString &path, const std::vector<QByteArray> &pieces,
                        QString *error = nullptr);

// Removes the new files that a run killed while replacing the file at path left beside it.
void removeUnfinishedFiles(const QString &path);

// The path as the file system names it, for renames that replace their target.
std::filesystem::path nativePath(const QString &path);

} // namespace ondaviva
