/*
 * Stores one frequency per antenna file in an INI file and reads it back, giving 0 for a missing
 * or unusable value.
 */
#include "workfiles/antennafrequencies.h"

#include "model/site.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace ondaviva {

namespace {

QString frequenciesPath()
{
    return QDir(hostPath(QString::fromLatin1(paths::antennaFolder)))
        .filePath(QStringLiteral("frequenze.ini"));
}

QString keyOf(const QString &antennaPath)
{
    // Only the lower-cased file name counts: antennas of the same name in different folders share
    // one entry.
    return QStringLiteral("frequenze/") + QFileInfo(antennaPath).fileName().toLower();
}

} // namespace

bool keepAntennaFrequency(const QString &antennaPath, double frequencyMHz)
{
    QSettings settings(frequenciesPath(), QSettings::IniFormat);
    settings.setValue(keyOf(antennaPath), frequencyMHz);
    // Writing is deferred until sync, so the status means something only after it.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

double antennaFrequency(const QString &antennaPath)
{
    const QSettings settings(frequenciesPath(), QSettings::IniFormat);
    bool ok = false;
    const double megahertz = settings.value(keyOf(antennaPath)).toDouble(&ok);
    return ok && usableFrequency(megahertz) ? megahertz : 0.0;
}

} // namespace ondaviva
