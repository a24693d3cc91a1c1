#include "workfiles/settings.h"

#include "model/filebytes.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <initializer_list>
#include <utility>

namespace ondaviva {

namespace {

const QString levelsKey = QStringLiteral("livelli/valori");

QString settingsPath()
{
    return hostPath(QString::fromLatin1(paths::settingsFile));
}

} // namespace

FieldLevelSet loadLevels()
{
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    return levelsFromSettingsText(settings.value(levelsKey).toString()).value_or(dpcm2003Levels);
}

namespace {

const QString heightKey = QStringLiteral("edifici/altezza");
const QString floorsKey = QStringLiteral("edifici/piani");
const QString nameKey = QStringLiteral("edifici/nome");
const QString baseKey = QStringLiteral("edifici/base");
const QString roofKey = QStringLiteral("edifici/tetto");
const QString useKey = QStringLiteral("edifici/uso");

// Writes the values over those of the settings file, every other key kept.
bool saveSettings(std::initializer_list<std::pair<QString, QString>> values, QString *reason)
{
    // QSettings writes its file as Qt 6.4's QSaveFile does, which on a full disk can put a
    // cut-short file in place of a whole one and report success. The new text is made in a
    // draft, a copy keeping every other key, and then replaces the file whole or not at all.
    const QString path = settingsPath();
    const QTemporaryDir drafts;
    // QSettings and QFile::copy keep no system code: it is read right after them.
    const auto draftFailed = [&](const QString &draft, int errorNumber) {
        if (reason)
            *reason = writeFailureReason(draft, errorNumber);
        return false;
    };
    if (!drafts.isValid())
        return draftFailed(QDir(QDir::tempPath()).filePath(QStringLiteral("impostazioni.ini")), 0);
    const QString draft = drafts.filePath(QStringLiteral("impostazioni.ini"));
    // A folder in the file's place has no keys to keep; writing over it fails below, saying so.
    errno = 0;
    if (QFileInfo(path).isFile() && !QFile::copy(path, draft))
        return draftFailed(draft, errno);
    {
        QSettings settings(draft, QSettings::IniFormat);
        for (const auto &[key, value] : values)
            settings.setValue(key, value);
        errno = 0;
        settings.sync();
        const int errorNumber = errno;
        if (settings.status() != QSettings::NoError)
            return draftFailed(draft, errorNumber);
    }
    const std::optional<QByteArray> text = readWholeFile(draft, maxTextFileBytes, reason);
    return text && writeFileWhole(path, *text, reason);
}

} // namespace

bool saveLevels(const FieldLevelSet &levels, QString *reason)
{
    return saveSettings({{levelsKey, levelsText(levels)}}, reason);
}

std::optional<BuildingFields> loadBuildingFields()
{
    const QSettings settings(settingsPath(), QSettings::IniFormat);
    if (!settings.contains(heightKey))
        return std::nullopt;
    return BuildingFields{
        settings.value(heightKey).toString(), settings.value(floorsKey).toString(),
        settings.value(nameKey).toString(),   settings.value(baseKey).toString(),
        settings.value(roofKey).toString(),   settings.value(useKey).toString()};
}

bool saveBuildingFields(const BuildingFields &fields, QString *reason)
{
    return saveSettings({{heightKey, fields.height},
                         {floorsKey, fields.floors},
                         {nameKey, fields.name},
                         {baseKey, fields.base},
                         {roofKey, fields.roof},
                         {useKey, fields.use}},
                        reason);
}

} // namespace ondaviva
