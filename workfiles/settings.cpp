#include "settings.h"

#include "filebytes.h"
#include "installpaths.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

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
    // QSettings writes its file as Qt 6.4's QSaveFile does, which on a full disk can put a
    // cut-short file in place of a whole one and report success. The new text is made in a
    // draft, a copy keeping every other key, and then replaces the file whole or not at all.
    const QString path = settingsPath();
    const QTemporaryDir drafts;
    if (!drafts.isValid())
        return false;
    const QString draft = drafts.filePath(QStringLiteral("impostazioni.ini"));
    if (QFileInfo::exists(path) && !QFile::copy(path, draft))
        return false;
    {
        QSettings settings(draft, QSettings::IniFormat);
        settings.setValue(levelsKey, levelsText(levels));
        settings.sync();
        if (settings.status() != QSettings::NoError)
            return false;
    }
    const std::optional<QByteArray> text = readWholeFile(draft, maxTextFileBytes);
    return text && writeFileWhole(path, *text);
}

} // namespace ondaviva
