#include "filebytes.h"

#include <QDir>
#include <QFile>

namespace ondaviva {

std::optional<QByteArray> readWholeFile(const QString &path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return bytes;
}

QString cannotOpenMessage(const QString &path)
{
    return QStringLiteral("Il file \"%1\" non si può aprire.").arg(QDir::toNativeSeparators(path));
}

} // namespace ondaviva
