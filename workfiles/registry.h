#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

namespace ondaviva {

namespace paths {
// Where the machine's settings live on a platform without a registry: an INI file whose
// sections are key paths under the machine root, e.g.
//   [SOFTWARE\Microsoft\Shared Tools\MSINFO]
//   PATH=/usr/bin/hardinfo
// A value written "dword:0000001a" is a 32-bit number; any other value is text. Quote a
// text that holds a comma.
inline constexpr auto registryFile = R"(c:\programmi\ondaviva\prog\registro.ini)";
} // namespace paths

// A read-only store of keys, each holding named values of a type. The about box looks up
// the system information program here. Keys are opened under a root, read, and closed.
class Registry
{
public:
    using Key = std::uint32_t;
    // The machine-wide root.
    static constexpr Key localMachine = 2;

    // The value types the program knows; a store may hold others.
    enum ValueType : std::uint32_t { Text = 1, Binary = 3, Number = 4 };

    struct Value
    {
        std::uint32_t type = 0;
        QByteArray bytes; // as stored: a text usually ends in a NUL
    };

    virtual ~Registry() = default;

    // Opens the key at path (parts separated by '\') under root, for reading. Key names
    // are compared without regard to case.
    virtual std::optional<Key> openKey(Key root, const QString &path) = 0;
    // The value called name (compared without regard to case) of an open key. Nothing when
    // there is no such value or it holds more than capacity bytes.
    virtual std::optional<Value> queryValue(Key key, const QString &name, int capacity) = 0;
    virtual void closeKey(Key key) = 0;
};

// Reads the value subKeyRef of the key keyName under keyRoot into keyVal. True when the
// value was read. A text value comes back without its terminating NUL; a number comes back
// as its decimal text; a value of another type leaves keyVal as it was. On failure keyVal
// is emptied.
bool GetKeyValue(Registry &registry, const Registry::Key &keyRoot, const QString &keyName,
                 const QString &subKeyRef, QString &keyVal);

// The registry kept in an INI file (see paths::registryFile for its layout). A missing
// file is an empty registry.
class IniRegistry : public Registry
{
public:
    explicit IniRegistry(QString fileName) : m_fileName(std::move(fileName)) {}

    std::optional<Key> openKey(Key root, const QString &path) override;
    std::optional<Value> queryValue(Key key, const QString &name, int capacity) override;
    void closeKey(Key key) override;

private:
    QString m_fileName;
    QHash<Key, QString> m_open; // handle -> group path in the INI file
    Key m_next = 0x100;
};

// The registry the program reads: the INI file of the installation folder, where the
// platform keeps none of its own.
std::unique_ptr<Registry> machineRegistry();

} // namespace ondaviva
