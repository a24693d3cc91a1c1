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

// Without prompts (a table's import) a different file of the same name stays as it is and a
// file that cannot be written is not said: the antenna is read all the same.
void keepImportedAntenna(Prompts *prompts, const AntennaFile &antenna, MsiCut cut)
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
        if (!prompts ||
            !prompts->askYesNo(Prompts::Icon::Information, texts::msiCutTitle,
                               texts::msiReplace.arg(QDir::toNativeSeparators(target)), true))
            return;
    }
    QString reason;
    if (!writeFileWhole(target, text, &reason) && prompts)
        prompts->message(Prompts::Icon::Critical, texts::attention,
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
    keepImportedAntenna(&context.prompts, *antenna, cut);
    // The other cut is kept too, beside it, so that opening either file later gives both.
    for (const AntennaCut &other : read->cuts) {
        if (other.cut == cut || !other.antenna)
            continue;
        keepImportedAntenna(&context.prompts, *other.antenna, other.cut);
        if (other.cut == MsiCut::Vertical)
            *verticalCut = other.antenna;
    }
    return antenna;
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
            keepImportedAntenna(nullptr, *each.antenna, each.cut);
}

} // namespace ondaviva
