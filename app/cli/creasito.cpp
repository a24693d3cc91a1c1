#include "app/cli/commands.h"
#include "app/cli/createsite.h"
#include "app/cli/options.h"
#include "model/messages.h"
#include "model/samefile.h"

#include <QDir>
#include <QGuiApplication>

namespace ondaviva {

namespace {

// What is wrong with the site to be written, asked before any rule of its options as
// the first thing to fix: a wrong name or an input written over.
std::optional<QString> outputProblem(const CommandArguments &arguments)
{
    const QString out = arguments.value(QStringLiteral("crea-sito"));
    if (!arguments.positional.isEmpty())
        return QStringLiteral("--crea-sito vuole il file del sito da scrivere e le sue opzioni, "
                              "non \"%1\"")
            .arg(quotedValue(arguments.positional.first()));
    if (const std::optional<QString> problem =
            outputNameProblem(out, {QStringLiteral(".ondaviva")}))
        return QStringLiteral("il sito \"%1\" non si è scritto: %2").arg(quoted(out), *problem);
    QStringList inputs;
    for (const char *name : {"planimetria", "sorgenti", "punti", "edifici"})
        if (arguments.isSet(QLatin1String(name)))
            inputs << arguments.value(QLatin1String(name));
    if (const std::optional<QString> input = inputWrittenOver(out, inputs))
        return QStringLiteral("il sito \"%1\" non si è scritto: è uno dei file da leggere, "
                              "\"%2\", che andrebbe perso")
            .arg(QDir::toNativeSeparators(out), QDir::toNativeSeparators(*input));
    return std::nullopt;
}

// The rules of a new site's plan that are more than one option going with another (those are
// the option table's): how the plan is calibrated, and what needs a plan to stand on.
std::optional<QString> planProblem(const CommandCall &call)
{
    const auto isSet = [&](const char *name) { return call.isSet(name); };
    if (isSet("scala") != isSet("dpi"))
        return QStringLiteral("--scala e --dpi vanno insieme");
    if (isSet("scala") && isSet("controllo"))
        return QStringLiteral("--scala e --controllo non vanno insieme: la planimetria si calibra "
                              "in un modo solo");
    if ((isSet("scala") || isSet("controllo")) && !isSet("planimetria"))
        return QStringLiteral("--scala e --controllo vogliono una --planimetria");
    if ((isSet("sorgenti") || isSet("punti")) && !isSet("planimetria"))
        return QStringLiteral("--sorgenti e --punti vogliono una --planimetria posta sulla carta");
    if (isSet("edifici") && !isSet("planimetria"))
        return QStringLiteral("--edifici vuole una --planimetria posta sulla carta");
    return std::nullopt;
}

} // namespace

// --crea-sito: the site the window would make from the same steps.
int creaSitoCommand(const CommandCall &call)
{
    if (const std::optional<QString> problem = outputProblem(call.arguments))
        return refuse(*problem);
    if (const std::optional<QString> problem = neededOptionProblem(call.arguments))
        return refuse(*problem);
    if (const std::optional<QString> problem = planProblem(call))
        return refuse(*problem);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = call.argc;
    QGuiApplication app(argc, call.argv);
    std::optional<QString> problem;
    QString note;
    {
        // Pictures and PDFs are decoded here too.
        const StandardErrorHeld held;
        problem = createSite(call.arguments, &note);
    }
    if (problem)
        return refuse(*problem);
    if (!note.isEmpty())
        say(stderr, QStringLiteral("ondaviva: ") + oneLine(note));
    return 0;
}

} // namespace ondaviva
