#include "model/filebytes.h"

#include "model/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#ifdef Q_OS_UNIX
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace ondaviva {

namespace {

// Bytes 0x80 ... 0x9F of Windows-1252; the five it leaves undefined keep their own value.
constexpr std::array<char16_t, 32> cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const QString isFolderReason = QStringLiteral("al suo posto c'è una cartella");
const QString nameTooLongReason = QStringLiteral("il nome è troppo lungo per il disco");
const QString noSpaceReason = QStringLiteral("lo spazio sul disco è finito");
const QString permissionReason =
    QStringLiteral("permesso negato: nella cartella non si può scrivere");
const QString readOnlyDiskReason = QStringLiteral("permesso negato: il disco si può solo leggere");
const QString tooBigReason =
    QStringLiteral("il file è più grande di quanto il sistema consenta di scrivere");
const QString cannotCreateReason = QStringLiteral(
    "il file non si può creare lì (cartella inesistente o senza permesso di scrittura)");
const QString diskErrorReason = QStringLiteral("il disco non ha risposto (errore di scrittura)");

// Whether a part of the name, or the whole of it, is longer than the file system takes. The
// limits are the disk's, asked of the nearest folder that is there.
bool nameTooLong(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    long nameMax = 255;
    long pathMax = 4096;
#ifdef Q_OS_UNIX
    QString existing = QFileInfo(absolute).absolutePath();
    while (existing.size() > 1 && !QFileInfo(existing).isDir())
        existing = QFileInfo(existing).absolutePath();
    const QByteArray folder = QFile::encodeName(existing);
    if (const long n = ::pathconf(folder.constData(), _PC_NAME_MAX); n > 0)
        nameMax = n;
    if (const long n = ::pathconf(folder.constData(), _PC_PATH_MAX); n > 0)
        pathMax = n;
#endif
    if (QFile::encodeName(absolute).size() >= pathMax)
        return true;
    const QStringList parts = absolute.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return std::any_of(parts.begin(), parts.end(), [nameMax](const QString &part) {
        return QFile::encodeName(part).size() > nameMax;
    });
}

// The buffer is written out and checked before the file takes its name.
bool commitWhole(QSaveFile &file, QString *reason)
{
    if (!file.isOpen()) {
        if (reason)
            *reason = failureReason(file);
        return false;
    }
    errno = 0;
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        const int errorNumber = errno;
        if (reason)
            *reason = failureReason(file, errorNumber);
        file.cancelWriting();
        file.commit(); // after cancelWriting(), only closes and removes the file beside
        return false;
    }
    errno = 0;
    if (file.commit())
        return true;
    const int errorNumber = errno;
    if (reason)
        *reason = failureReason(file, errorNumber);
    return false;
}

} // namespace

QString decodeText(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.remove(0, 3);
    }
    // Stateless: a file that ends inside a UTF-8 sequence ("perch\xE9") is not UTF-8, not a
    // sequence waiting for more bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    text.resize(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[i] = byte >= 0x80 && byte <= 0x9F ? QChar(cp1252High[byte - 0x80]) : QChar(byte);
    }
    return text;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }
    return text.mid(begin, end - begin);
}

std::optional<QByteArray> readWholeFile(const QString &path, qint64 maxBytes, QString *error)
{
    const auto fail = [&](const QString &message) -> std::optional<QByteArray> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    if (const std::optional<QString> problem = notRegularFileProblem(path))
        return fail(*problem);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(cannotOpenMessage(path));
    // The size a file says it has decides before anything is read; the read itself stops one
    // byte past the limit, for a file that grows or does not know its size.
    const qint64 size = QFileInfo(file).size();
    if (size > maxBytes)
        return fail(tooLargeMessage(path, size, maxBytes));
    QByteArray bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(cannotOpenMessage(path));
    if (bytes.size() > maxBytes)
        return fail(tooLargeMessage(path, bytes.size(), maxBytes));
    return bytes;
}

namespace {

// The reason, when the name, the code or the folder tells it; empty otherwise.
QString knownFailureReason(const QString &path, int errorNumber)
{
    const QFileInfo info(path);
    if (errorNumber == EISDIR || (!path.isEmpty() && info.isDir()))
        return isFolderReason;
    if (errorNumber == ENAMETOOLONG || nameTooLong(path))
        return nameTooLongReason;
    switch (errorNumber) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return noSpaceReason;
    case EACCES:
    case EPERM:
        return permissionReason;
    case EROFS:
        return readOnlyDiskReason;
    case EFBIG:
        return tooBigReason;
    case ENOENT:
    case ENOTDIR:
        return cannotCreateReason;
    case EIO:
        return diskErrorReason;
    default:
        break;
    }
    // The code is lost: what the folder and its disk say now stands in for it.
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return cannotCreateReason;
#ifdef Q_OS_UNIX
    const QByteArray folderName = QFile::encodeName(folder.filePath());
    if (::access(folderName.constData(), W_OK) != 0)
        return errno == EROFS ? readOnlyDiskReason : permissionReason;
    struct statvfs disk
    {
    };
    if (::statvfs(folderName.constData(), &disk) == 0 && disk.f_bavail == 0)
        return noSpaceReason;
#else
    if (!folder.isWritable())
        return permissionReason;
#endif
    if (errorNumber != 0)
        return QStringLiteral("la scrittura non è riuscita (errore di sistema %1)")
            .arg(errorNumber);
    return QString();
}

} // namespace

QString writeFailureReason(const QString &path, int errorNumber)
{
    const QString reason = knownFailureReason(path, errorNumber);
    return reason.isEmpty() ? QStringLiteral("la scrittura non è riuscita") : reason;
}

QString failureReason(const QFileDevice &file, int errorNumber)
{
    const QString reason = knownFailureReason(file.fileName(), errorNumber);
    if (!reason.isEmpty())
        return reason;
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return noSpaceReason;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return cannotCreateReason;
    default:
        // Qt's own text is English, or "Errore sconosciuto" when the system said nothing.
        return QStringLiteral("la scrittura si è interrotta (disco pieno o file troppo grande)");
    }
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    // Qt keeps the kind of a failure but not always its cause: the system's code is read right
    // after each step, before anything else can change it.
    QSaveFile file(path);
    errno = 0;
    if (!file.open(QIODevice::WriteOnly)) {
        if (reason)
            *reason = failureReason(file, errno);
        return false;
    }
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        const int errorNumber = errno;
        if (reason)
            *reason = failureReason(file, errorNumber);
        file.cancelWriting();
        file.commit(); // after cancelWriting(), only closes and removes the file beside
        return false;
    }
    return commitWhole(file, reason);
}

QString cannotOpenMessage(const QString &path)
{
    const QString name = QDir::toNativeSeparators(path);
    if (path.isEmpty())
        return QStringLiteral("Il file \"%1\" non si può aprire.").arg(name);
    const QFileInfo info(path);
    QString reason;
    if (!info.exists())
        reason = QStringLiteral("non esiste");
    else if (info.isDir())
        reason = QStringLiteral("è una cartella");
    else if (!info.isFile())
        reason = QStringLiteral("non è un file normale (è una coda, un dispositivo o un socket)");
    else if (!info.isReadable())
        reason = QStringLiteral("non si ha il permesso di leggerlo");
    else
        reason = QStringLiteral("la lettura non è riuscita");
    return QStringLiteral("Il file \"%1\" non si può aprire: %2.").arg(name, reason);
}

std::optional<QString> notRegularFileProblem(const QString &path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return std::nullopt;
    return cannotOpenMessage(path);
}

QString tooLargeMessage(const QString &path, qint64 bytes, qint64 maxBytes)
{
    // In megabytes to one decimal, enough to tell a wrong pick from a file just too big.
    const auto megabytes = [](qint64 n) {
        return plainNumber(std::round(double(n) / 1e5) / 10.0) + QStringLiteral(" MB");
    };
    return QStringLiteral("Il file \"%1\" è di %2: troppo grande per un file di questo tipo "
                          "(al massimo %3). Forse è stato scelto il file sbagliato.")
        .arg(QDir::toNativeSeparators(path), megabytes(bytes), megabytes(maxBytes));
}

} // namespace ondaviva
