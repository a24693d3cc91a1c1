#include "work/antennaimport.h"

#include "model/filebytes.h"
#include "work/worktexts.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFile>

namespace ondaviva {

QString keptCutPath(const AntennaFile &antenna, MsiCut cut)
{
    const QString suffix =
        cut == MsiCut::Horizontal ? QStringLiteral(" orizzontale") : QStringLiteral(" verticale");
    return QDir(hostPath(QString::fromLatin1(paths::antennaFolder)))
        .filePath(antennaFileNameFor(antenna.name + suffix));
}

bool keptCutDiffers(const AntennaFile &antenna, MsiCut cut)
{
    QFile existing(keptCutPath(antenna, cut));
    if (!existing.exists())
        return false;
    return !existing.open(QIODevice::ReadOnly) || existing.readAll() != antennaFileText(antenna);
}

std::optional<QString> keepAntennaCut(const AntennaFile &antenna, MsiCut cut, bool replace)
{
    const QString target = keptCutPath(antenna, cut);
    const QByteArray text = antennaFileText(antenna);
    // The antenna file has no place for the frequency: it is kept beside, by the file's name.
    if (antenna.frequencyMHz != 0.0)
        keepAntennaFrequency(target, antenna.frequencyMHz);
    QFile existing(target);
    if (existing.exists()) {
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
            return std::nullopt;
        if (!replace)
            return std::nullopt;
    }
    QString reason;
    if (!writeFileWhole(target, text, &reason))
        return reason;
    return std::nullopt;
}

Read<QuietAntenna> readAntennaQuietly(const QString &path)
{
    Read<AntennaInFile> read = readAntennaIn(path);
    if (!read)
        return Read<QuietAntenna>::failed(read.error());
    QuietAntenna quiet;
    if (read->antenna) {
        quiet.antenna = std::move(*read->antenna);
        return quiet;
    }
    // A table is for floor plans: the horizontal cut when there is one.
    const AntennaCut *chosen = nullptr;
    for (const AntennaCut &each : read->cuts)
        if (!chosen || (each.cut == MsiCut::Horizontal && chosen->cut != MsiCut::Horizontal))
            chosen = &each;
    if (!chosen || !chosen->antenna)
        return Read<QuietAntenna>::failed(texts::msiUnusable.arg(QDir::toNativeSeparators(path)));
    for (const AntennaCut &each : read->cuts) {
        if (!each.antenna)
            continue;
        quiet.toKeep.push_back(each);
        if (&each != chosen && each.cut == MsiCut::Vertical)
            quiet.verticalCut = each.antenna;
    }
    quiet.antenna = *chosen->antenna;
    return quiet;
}

void keepAntennaCutsQuietly(const std::vector<AntennaCut> &cuts)
{
    for (const AntennaCut &each : cuts)
        if (each.antenna)
            keepAntennaCut(*each.antenna, each.cut, false);
}

} // namespace ondaviva
