#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

namespace ondaviva::test {

// A fresh installation root for one test: ONDAVIVA_HOME points at a temporary folder that
// is removed afterwards.
class TemporaryInstallation
{
public:
    TemporaryInstallation() { qputenv("ONDAVIVA_HOME", m_dir.path().toLocal8Bit()); }
    ~TemporaryInstallation() { qunsetenv("ONDAVIVA_HOME"); }
    QString root() const { return m_dir.path(); }
    QString path(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace ondaviva::test
