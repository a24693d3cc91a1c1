/*
 * Reads a site, checks its limits and prints the outcome as JSON, with the verdict repeated in the
 * exit code. Every refusal comes before the JSON, so standard output holds either a whole result
 * or nothing from this command.
 */
#include "app/cli/commands.h"
#include "model/compliance.h"
#include "model/mapcoordinates.h"
#include "model/report.h"

namespace ondaviva {

// --verifica: exit 0 when every point complies, 1 when one does not, 2 when the site cannot
// be verified.
int verificaCommand(const CommandCall &call)
{
    if (!call.rest().isEmpty())
        return refuse(QStringLiteral("--verifica vuole solo il file del sito"));
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(call.site("verifica"), &problem);
    if (!read)
        return refuse(problem);
    const Site &site = read->file.site;
    if (const std::optional<QString> unverifiable = unverifiableProblem(site))
        return refuse(*unverifiable);
    // Stays empty for a site without a georeference, which is still verified; a georeference whose
    // coordinates cannot be worked out is refused instead.
    std::optional<SiteCoordinates> coordinates;
    if (const std::optional<Georeference> &georeference = read->file.georeference) {
        Read<SiteCoordinates> placed =
            siteCoordinates(site, *georeference, read->file.metresPerPixel);
        if (!placed)
            return refuse(placed.error());
        coordinates = std::move(*placed);
    }
    const SiteVerification verification = verifySite(site, read->file.norm);
    say(stdout, QString::fromUtf8(verificationJson(site, verification, coordinates)));
    // Here 1 is a verdict, not a failure: the JSON has already been printed.
    return verification.complies ? 0 : 1;
}

} // namespace ondaviva
