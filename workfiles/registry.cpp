/*
 * Looks up named values under key paths in an INI file that plays the part of a registry.
 * GetKeyValue works on the abstract interface: it opens a key, queries one value, turns the bytes
 * into a string and closes the key. IniRegistry hands out numeric handles that stand for group
 * paths in the file; opening, querying and closing share that handle table, so a handle must be
 * opened before it is queried. The file itself is read afresh at each open and each query.
 */
#include "workfiles/registry.h"

#include "workfiles/installpaths.h"

#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>

namespace ondaviva {

bool GetKeyValue(Registry &registry, const Registry::Key &keyRoot, const QString &keyName,
                 const QString &subKeyRef, QString &keyVal)
{
    constexpr int bufferSize = 1024;
    const std::optional<Registry::Key> key = registry.openKey(keyRoot, keyName);
    if (!key) {
        keyVal.clear();
        return false;
    }
    const std::optional<Registry::Value> value = registry.queryValue(*key, subKeyRef, bufferSize);
    if (!value) {
        keyVal.clear();
        // From here on the key is open, so both the failed query and the successful path must
        // close it, or its entry stays in the handle table.
        registry.closeKey(*key);
        return false;
    }
    // The size counts a text's terminating NUL when it was stored with one.
    QByteArray characters = value->bytes.left(bufferSize);
    if (!characters.isEmpty() && characters.back() == '\0')
        characters.chop(1);
    if (value->type == Registry::Text) {
        keyVal = QString::fromLocal8Bit(characters);
    } else if (value->type == Registry::Number) {
        std::uint32_t number = 0;
        // Lowest byte first: 1a 00 00 00 is gathered from the last byte back to 0x1a, giving "26".
        // Fewer than four bytes count as the low ones, and none gives 0.
        for (int i = std::min<qsizetype>(4, value->bytes.size()) - 1; i >= 0; --i)
            number = (number << 8) | static_cast<std::uint8_t>(value->bytes[i]);
        keyVal = QString::number(number);
    }
    registry.closeKey(*key);
    return true;
}

namespace {

// The child of the settings' current group whose name matches name without regard to case.
QString matching(const QStringList &children, const QString &name)
{
    for (const QString &child : children) {
        if (child.compare(name, Qt::CaseInsensitive) == 0)
            return child;
    }
    return {};
}

} // namespace

std::optional<Registry::Key> IniRegistry::openKey(Key root, const QString &path)
{
    QString group;
    // A handle from an earlier call may serve as root, making path relative to it; one that is
    // closed or unknown fails. Handles start at 0x100, clear of localMachine.
    if (root != localMachine) {
        const auto it = m_open.constFind(root);
        if (it == m_open.constEnd())
            return std::nullopt;
        group = *it;
    }
    if (!QFileInfo::exists(m_fileName))
        return std::nullopt;
    QSettings settings(m_fileName, QSettings::IniFormat);
    // Descends one level per part, as childGroups() lists immediate children, and keeps the file's
    // own spelling: "software\microsoft" may become "SOFTWARE/Microsoft".
    for (const QString &part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        settings.beginGroup(group);
        const QString child = matching(settings.childGroups(), part);
        settings.endGroup();
        if (child.isEmpty())
            return std::nullopt;
        group = group.isEmpty() ? child : group + QLatin1Char('/') + child;
    }
    const Key key = m_next++;
    m_open.insert(key, group);
    return key;
}

std::optional<Registry::Value> IniRegistry::queryValue(Key key, const QString &name, int capacity)
{
    const auto it = m_open.constFind(key);
    if (it == m_open.constEnd())
        return std::nullopt;
    QSettings settings(m_fileName, QSettings::IniFormat);
    settings.beginGroup(*it);
    const QString stored = matching(settings.childKeys(), name);
    if (stored.isEmpty())
        return std::nullopt;
    const QVariant raw = settings.value(stored);
    // An unquoted comma splits a value into a list; put it back together.
    const QString text = raw.typeId() == QMetaType::QStringList
                             ? raw.toStringList().join(QLatin1Char(','))
                             : raw.toString();

    Value value;
    static const QString numberPrefix = QStringLiteral("dword:");
    bool isNumber = false;
    // At most eight hex digits fit 32 bits. A longer text, or one that does not parse, stays text.
    if (text.startsWith(numberPrefix, Qt::CaseInsensitive) &&
        text.size() <= numberPrefix.size() + 8) {
        const std::uint32_t number = text.mid(numberPrefix.size()).toUInt(&isNumber, 16);
        if (isNumber) {
            value.type = Number;
            for (int i = 0; i < 4; ++i)
                value.bytes.append(static_cast<char>((number >> (8 * i)) & 0xff));
        }
    }
    if (!isNumber) {
        value.type = Text;
        value.bytes = text.toLocal8Bit();
        value.bytes.append('\0');
    }
    // The NUL just added counts too: a capacity of 1024 admits 1023 bytes of text.
    if (value.bytes.size() > capacity)
        return std::nullopt;
    return value;
}

void IniRegistry::closeKey(Key key)
{
    m_open.remove(key);
}

std::unique_ptr<Registry> machineRegistry()
{
    return std::make_unique<IniRegistry>(hostPath(QString::fromLatin1(paths::registryFile)));
}

} // namespace ondaviva
