#include "filebytes.h"

#include "numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <array>
#include <cmath>

namespace ondaviva {

namespace {

// Bytes 0x80 ... 0x9F of Windows-1252; the five it leaves undefined keep their own value.
constexpr std::array<char16_t, 32> cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The buffer is written out and checked before the file takes its name.
bool commitWhole(QSaveFile &file, QString *reason)
{
    if (!file.isOpen()) {
        if (reason)
            *reason = failureReason(file);
        return false;
    }
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        if (reason)
            *reason = failureReason(file);
        file.cancelWriting();
        file.commit(); // after cancelWriting(), only closes and removes the file beside
        return false;
    }
    if (file.commit())
        return true;
    if (reason)
        *reason = failureReason(file);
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

QString failureReason(const QFileDevice &file)
{
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return QStringLiteral("lo spazio sul disco è finito");
    case QFileDevice::WriteError:
        return QStringLiteral("la scrittura si è interrotta (disco pieno o file troppo grande)");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("il file non si può creare lì (cartella inesistente o senza "
                              "permesso di scrittura)");
    default:
        return file.errorString();
    }
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *reason)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        if (reason)
            *reason = failureReason(file);
        if (file.isOpen()) {
            file.cancelWriting();
            file.commit();
        }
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
