#include "settings.h"

#include "installpaths.h"

#include <QSettings>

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

bool saveLevels(const FieldLevelSet &levels)
{
    QSettings settings(settingsPath(), QSettings::IniFormat);
    settings.setValue(levelsKey, levelsText(levels));
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace ondaviva
