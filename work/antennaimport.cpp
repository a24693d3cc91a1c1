#include "work/antennaimport.h"

#include "model/filebytes.h"
#include "work/document.h"
#include "work/worktexts.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

Read<PickedCut> pickAntennaCut(const AntennaInFile &read, MsiCut cut, const QString &path)
{
    PickedCut picked;
    const AntennaCut *chosen = nullptr;
    for (const AntennaCut &each : read.cuts)
        if (each.cut == cut)
            chosen = &each;
    if (!chosen || !chosen->antenna)
        return Read<PickedCut>::failed(texts::msiUnusable.arg(QDir::toNativeSeparators(path)));
    picked.antenna = *chosen->antenna;
    picked.toKeep.push_back(*chosen);
    // The other cut is kept too, beside it, so that opening either file later gives both.
    for (const AntennaCut &other : read.cuts) {
        if (other.cut == cut || !other.antenna)
            continue;
        picked.toKeep.push_back(other);
        if (other.cut == MsiCut::Vertical)
            picked.verticalCut = other.antenna;
    }
    return picked;
}

bool loadAntenna(Document &document, const AntennaFile &antenna, const QString &path,
                 std::optional<AntennaFile> verticalCut)
{
    if (!storeAntenna(document.ws(), antenna, path))
        return false;
    // A floor plan's antenna brings its vertical cut along when there is one: the manufacturer's
    // file had it, or it was kept beside the horizontal cut.
    const bool floorPlan = document.ws().lobeKind == QLatin1String("2");
    if (floorPlan && !verticalCut)
        verticalCut = readVerticalCompanion(path);
    std::vector<QPointF> cut;
    if (floorPlan && verticalCut)
        for (std::size_t i = 0; i < verticalCut->x.size(); ++i)
            cut.emplace_back(verticalCut->x[i], verticalCut->y[i]);
    // A manufacturer's file names its frequency; the antenna files imported from it keep it
    // beside them. The report names the file the user opened.
    document.antennaLoaded(
        std::move(cut), antenna.frequencyMHz != 0.0 ? antenna.frequencyMHz : antennaFrequency(path),
        QFileInfo(path).fileName(), antenna.electricalTilt);
    return true;
}

void keepAntennaCutsQuietly(const std::vector<AntennaCut> &cuts)
{
    for (const AntennaCut &each : cuts)
        if (each.antenna)
            keepAntennaCut(*each.antenna, each.cut, false);
}

} // namespace ondaviva
