#include "ui/antennaimport.h"

#include "model/antennaformats.h"
#include "model/filebytes.h"
#include "ui/commands/commandcontext.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFile>

namespace ondaviva {

namespace {

void keepImportedAntenna(Prompts &prompts, const AntennaFile &antenna, MsiCut cut)
{
    const QString suffix =
        cut == MsiCut::Horizontal ? QStringLiteral(" orizzontale") : QStringLiteral(" verticale");
    const QString target = QDir(hostPath(QString::fromLatin1(paths::antennaFolder)))
                               .filePath(antennaFileNameFor(antenna.name + suffix));
    const QByteArray text = antennaFileText(antenna);
    // The antenna file has no place for the frequency: it is kept beside, by the file's name.
    if (antenna.frequencyMHz != 0.0)
        keepAntennaFrequency(target, antenna.frequencyMHz);
    QFile existing(target);
    if (existing.exists()) {
        if (existing.open(QIODevice::ReadOnly) && existing.readAll() == text)
            return;
        if (!prompts.askYesNo(Prompts::Icon::Information, texts::msiCutTitle,
                              texts::msiReplace.arg(QDir::toNativeSeparators(target)), true))
            return;
    }
    QString reason;
    if (!writeFileWhole(target, text, &reason))
        prompts.message(Prompts::Icon::Critical, texts::attention,
                        texts::msiNotKept.arg(QDir::toNativeSeparators(target), reason));
}

} // namespace

std::optional<AntennaFile> readAntenna(CommandContext &context, const QString &path, QString *error,
                                       std::optional<AntennaFile> *verticalCut)
{
    Read<AntennaInFile> read = readAntennaIn(path);
    if (!read) {
        *error = read.error();
        return std::nullopt;
    }
    if (read->antenna)
        return std::move(read->antenna);
    // A manufacturer's pattern holds both cuts: the user picks the one the plan shows.
    MsiCut cut = read->cuts.empty() ? MsiCut::Horizontal : read->cuts.front().cut;
    if (read->asksCut()) {
        const int choice = context.prompts.chooseOne(
            texts::msiCutTitle, texts::msiCutQuestion.arg(read->patternName),
            {texts::msiHorizontal, texts::msiVertical, texts::cancel});
        if (choice != 0 && choice != 1)
            return std::nullopt; // cancelled: nothing to say
        cut = choice == 0 ? MsiCut::Horizontal : MsiCut::Vertical;
    }
    std::optional<AntennaFile> antenna;
    for (const AntennaCut &each : read->cuts)
        if (each.cut == cut)
            antenna = each.antenna;
    if (!antenna) {
        *error = texts::msiUnusable.arg(QDir::toNativeSeparators(path));
        return std::nullopt;
    }
    keepImportedAntenna(context.prompts, *antenna, cut);
    // The other cut is kept too, beside it, so that opening either file later gives both.
    for (const AntennaCut &other : read->cuts) {
        if (other.cut == cut || !other.antenna)
            continue;
        keepImportedAntenna(context.prompts, *other.antenna, other.cut);
        if (other.cut == MsiCut::Vertical)
            *verticalCut = other.antenna;
    }
    return antenna;
}

} // namespace ondaviva
