#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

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

#ifdef REAL_PATTERNS_DIR
// A manufacturer's pattern file in the configured folder; empty when it is not there, and the
// test that wants it skips.
inline QString realPatternFile(const char *name)
{
    const QString path = QStringLiteral(REAL_PATTERNS_DIR "/") + QString::fromUtf8(name);
    return QFile::exists(path) ? path : QString();
}
#endif

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A full disk, as far as this process (and the programs it starts) can tell: files cannot grow
// past `bytes` while it lives. A limit holds for root too, where a read-only folder would not;
// past it write() fails with EFBIG instead of raising SIGXFSZ, which is ignored meanwhile.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        rlimit limit = m_before;
        limit.rlim_cur = bytes;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("setrlimit failed");
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

// A FIFO in the folder: opening it to read would wait for a writer for ever.
inline QString makeFifo(const QTemporaryDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0)
        qFatal("mkfifo %s failed", qPrintable(path));
    return path;
}

// Why each kind of path that is no readable regular file cannot be opened, as the readers say
// it: rows "missing", "empty name", "folder", "FIFO" and "device" with the path and the
// message's end after the file's name.
inline void addUnopenableRows(const QTemporaryDir &dir, const QString &suffix)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << dir.filePath(QStringLiteral("manca") + suffix)
                             << QStringLiteral(" non si può aprire: non esiste.");
    QTest::newRow("empty name") << QString() << QStringLiteral(" non si può aprire.");
    QTest::newRow("folder") << dir.path() << QStringLiteral(" non si può aprire: è una cartella.");
    QTest::newRow("FIFO") << makeFifo(dir, QStringLiteral("coda") + suffix)
                          << QStringLiteral(" non si può aprire: non è un file normale (è una "
                                            "coda, un dispositivo o un socket).");
    QTest::newRow("device") << QStringLiteral("/dev/zero")
                            << QStringLiteral(" non si può aprire: non è un file normale (è una "
                                              "coda, un dispositivo o un socket).");
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace ondaviva::test
