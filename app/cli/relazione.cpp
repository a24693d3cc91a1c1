#include "app/cli/commands.h"
#include "model/compliance.h"
#include "model/report.h"
#include "surface/reportpage.h"

#include <QGuiApplication>

namespace ondaviva {

// --relazione: a site that cannot be verified is still reported (the report says why it holds
// no verdict), and the line on standard error says it to the script that asked.
int relazioneCommand(const CommandCall &call)
{
    const QStringList &rest = call.rest();
    const QString sitePath = call.site("relazione");
    if (rest.size() != 1)
        return refuse(QStringLiteral("--relazione vuole il file del sito e il file PDF da "
                                     "scrivere"));
    // Checked before anything is read: a wrong name must not even touch the site file.
    if (const std::optional<QString> problem = reportPathProblem(rest.first(), sitePath))
        return refuse(*problem);
    // A report needs fonts, not a screen: whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = call.argc;
    QGuiApplication app(argc, call.argv);
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    QString error;
    if (!writeSiteReport(rest.first(), read->file, sitePath, &error))
        return refuse(error);
    if (const std::optional<QString> unverifiable = unverifiableProblem(read->file.site))
        refuse(QStringLiteral("la relazione \"%1\" è scritta, ma senza la verifica dei limiti. %2")
                   .arg(quoted(rest.first()), *unverifiable));
    return 0;
}

} // namespace ondaviva
