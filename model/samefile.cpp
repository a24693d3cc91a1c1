/*
 * Checks an output name before a write: whether it leads to the same file on disk as an input, and
 * whether its suffix and whatever already stands there let a regular file be written. The checks
 * query the file system at the moment of the call and change nothing on it. inputWrittenOver()
 * rests on isSameFile(), while outputNameProblem() works alone; both return nullopt when they find
 * no objection.
 */
#include "model/samefile.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#endif

namespace ondaviva {

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
#ifdef Q_OS_UNIX
    // stat() follows symbolic links; the device and the inode are the file whatever its name.
    struct stat first = {};
    struct stat second = {};
    // A name that cannot be examined, such as an output not created yet, matches nothing.
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    // Inode numbers are unique only within one device, so both must agree.
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#else
    // Links resolved; a second hard name is not seen here.
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // The canonical path of a missing file is empty; without the first test two missing names
    // would compare equal.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
#endif
}

std::optional<QString> inputWrittenOver(const QString &output, const QStringList &inputs)
{
    for (const QString &input : inputs)
        if (isSameFile(output, input))
            return input;
    return std::nullopt;
}

namespace {

// A name's suffixes as a message lists them: ".geojson o .json".
QString suffixList(const QStringList &suffixes)
{
    // value(0) gives an empty string for an empty list.
    if (suffixes.size() < 2)
        return suffixes.value(0);
    // Three suffixes .a, .b, .c become ".a, .b o .c".
    return QStringList(suffixes.mid(0, suffixes.size() - 1)).join(QStringLiteral(", ")) +
           QStringLiteral(" o ") + suffixes.last();
}

} // namespace

std::optional<QString> outputNameProblem(const QString &output, const QStringList &suffixes)
{
    // An empty list accepts any name.
    bool named = suffixes.isEmpty();
    for (const QString &suffix : suffixes)
        named = named || output.endsWith(suffix, Qt::CaseInsensitive);
    if (!named)
        return QStringLiteral("il nome del file deve finire in %1").arg(suffixList(suffixes));
#ifdef Q_OS_UNIX
    const QByteArray name = QFile::encodeName(output);
    struct stat own = {};
    // lstat() examines a link itself, so a dangling link is not mistaken for a new file.
    if (::lstat(name.constData(), &own) != 0)
        return std::nullopt; // a new file; a folder that is not there is the writer's to say
    // Stays as it is for anything but a link, which the next stat() replaces with its target.
    struct stat target = own;
    const bool link = S_ISLNK(own.st_mode);
    if (link && ::stat(name.constData(), &target) != 0)
        return errno == ELOOP ? QStringLiteral("è un collegamento simbolico che gira in tondo, "
                                               "senza arrivare a un file")
                              : QStringLiteral("è un collegamento simbolico a un file che non "
                                               "c'è");
    // As a failed write says it of a folder.
    const QString what = link ? QStringLiteral("è un collegamento simbolico a ")
                              : QStringLiteral("al suo posto c'è ");
    if (S_ISREG(target.st_mode))
        return std::nullopt;
    if (S_ISDIR(target.st_mode))
        return what + QStringLiteral("una cartella");
    if (S_ISFIFO(target.st_mode))
        return what + QStringLiteral("una coda (FIFO), non un file normale");
    if (S_ISCHR(target.st_mode) || S_ISBLK(target.st_mode))
        return what + QStringLiteral("un dispositivo, non un file normale");
    return what + QStringLiteral("qualcosa che non è un file normale (un socket)");
#else
    const QFileInfo info(output);
    // Must precede the next test: exists() follows links, so a dangling one would pass there as
    // new.
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("è un collegamento a un file che non c'è");
    if (!info.exists() || info.isFile())
        return std::nullopt;
    if (info.isDir())
        return QStringLiteral("al suo posto c'è una cartella");
    return QStringLiteral("al suo posto c'è qualcosa che non è un file normale");
#endif
}

} // namespace ondaviva
