/*
 * Turns the file at a path into the one antenna the plan will use, asking the user only where the
 * file leaves a choice. An ordinary antenna file is returned as soon as it is read; a pattern goes
 * on through the choice of a cut, the picking of that cut and the keeping of its cuts on disk.
 * Read and pick failures end the import with a reason, while trouble in keeping a cut is only
 * shown to the user.
 */
#include "ui/antennaimport.h"

#include "model/antennaformats.h"
#include "model/filebytes.h"
#include "ui/commands/commandcontext.h"
#include "ui/prompts.h"
#include "ui/texts.h"
#include "work/antennaimport.h"
#include "workfiles/antennafrequencies.h"
#include "workfiles/installpaths.h"

#include <QDir>
#include <QFile>

namespace ondaviva {

namespace {

// A different file of the same name gives way only when the user says so.
void keepImportedAntenna(Prompts &prompts, const AntennaFile &antenna, MsiCut cut)
{
    // The question comes up only when the kept file differs; replace is false both when there is
    // no difference and when the user declines, and the keep call below runs in either case.
    const bool replace =
        keptCutDiffers(antenna, cut) &&
        prompts.askYesNo(Prompts::Icon::Information, texts::msiCutTitle,
                         texts::msiReplace.arg(QDir::toNativeSeparators(keptCutPath(antenna, cut))),
                         true);
    if (const std::optional<QString> reason = keepAntennaCut(antenna, cut, replace))
        prompts.message(
            Prompts::Icon::Critical, texts::attention,
            texts::msiNotKept.arg(QDir::toNativeSeparators(keptCutPath(antenna, cut)), *reason));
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
    // This return leaves verticalCut as the caller set it and keeps no file.
    if (read->antenna)
        return std::move(read->antenna);
    // A manufacturer's pattern holds both cuts: the user picks the one the plan shows.
    MsiCut cut = read->cuts.empty() ? MsiCut::Horizontal : read->cuts.front().cut;
    if (read->asksCut()) {
        const int choice = context.prompts.chooseOne(
            texts::msiCutTitle, texts::msiCutQuestion.arg(read->patternName),
            {texts::msiHorizontal, texts::msiVertical, texts::cancel});
        // The answer is an index into the list above: 0 horizontal, 1 vertical, anything else a
        // cancel. *error is not written here, so it must be empty before the call for a cancel to
        // be told from a failure.
        if (choice != 0 && choice != 1)
            return std::nullopt; // cancelled: nothing to say
        cut = choice == 0 ? MsiCut::Horizontal : MsiCut::Vertical;
    }
    Read<PickedCut> picked = pickAntennaCut(*read, cut, path);
    if (!picked) {
        *error = picked.error();
        return std::nullopt;
    }
    for (const AntennaCut &each : picked->toKeep)
        keepImportedAntenna(context.prompts, *each.antenna, each.cut);
    if (picked->verticalCut)
        *verticalCut = picked->verticalCut;
    return std::move(picked->antenna);
}

} // namespace ondaviva
