#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>

namespace ondaviva::test {

// A disk of its own, small enough to fill (a tmpfs mounted on a temporary folder), for writes
// that find it full. Only root can mount one: isValid() is false elsewhere, and the test skips.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes = 256 * 1024)
    {
        if (::geteuid() != 0 || !m_dir.isValid())
            return;
        m_mounted =
            QProcess::execute("mount", {"-t", "tmpfs", "-o", QStringLiteral("size=%1").arg(bytes),
                                        "tmpfs", m_dir.path()}) == 0;
    }
    ~SmallDisk()
    {
        if (!m_mounted)
            return;
        // A read-only folder left by a failed test would not stop the unmount, but its flag
        // would outlive nothing: the whole disk goes.
        QProcess::execute("umount", {m_dir.path()});
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    bool isValid() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    // Fills the disk so that about `left` bytes stay free (whole pages, fewer when the disk
    // has less). False when the disk could not be filled.
    bool fill(qint64 left = 0)
    {
        QFile filler(m_dir.filePath(QStringLiteral(".riempimento")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray page(4096, 'x');
        while (filler.write(page) == page.size()) {
        }
        const qint64 kept = filler.size() - (left + page.size() - 1) / page.size() * page.size();
        return filler.resize(std::max<qint64>(0, kept));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// A folder no one may write in, root included (for whom only the immutable flag counts); false
// when this machine cannot make one.
inline bool makeReadOnly(const QString &folder)
{
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                      QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    const QString probe = QDir(folder).filePath(QStringLiteral("probe"));
    if (QFile(probe).open(QIODevice::WriteOnly)) {
        QFile::remove(probe);
        QProcess::execute("chattr", {"+i", folder});
    }
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly))
        return true;
    file.close();
    QFile::remove(probe);
    return false;
}

inline void makeWritable(const QString &folder)
{
    QProcess::execute("chattr", {"-i", folder});
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace ondaviva::test
