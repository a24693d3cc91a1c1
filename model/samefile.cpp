#include "model/samefile.h"

#ifdef Q_OS_UNIX
#include <QFile>

#include <sys/stat.h>
#else
#include <QFileInfo>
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
    if (::stat(QFile::encodeName(a).constData(), &first) != 0 ||
        ::stat(QFile::encodeName(b).constData(), &second) != 0)
        return false;
    return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#else
    // Links resolved; a second hard name is not seen here.
    const QString canonical = QFileInfo(a).canonicalFilePath();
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

} // namespace ondaviva
