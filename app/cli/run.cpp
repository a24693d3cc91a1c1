/*
 * Turns argv into a StartRequest: the words are parsed, the commands among them are counted, and
 * then either one command runs here to its end or the request is left for the window. An exit code
 * left unset is what asks for the window. The checks go from the parse to the command, so that a
 * command function is called only with parsed arguments, no second command and options that passed
 * optionProblem.
 */
#include "app/cli/run.h"

#include "app/cli/commands.h"
#include "app/cli/options.h"

#include <QStringList>

#include <array>
#include <bit>
#include <utility>

namespace ondaviva {

namespace {

using CommandFunction = int (*)(const CommandCall &);

// Help and Version have no row, because runCommandLine answers both before it reaches this table.
constexpr std::array<std::pair<Command, CommandFunction>, 7> commandFunctions{{
    {Command::Campo, campoCommand},
    {Command::Verifica, verificaCommand},
    {Command::Mappa, mappaCommand},
    {Command::Geojson, geojsonCommand},
    {Command::Sezione, sezioneCommand},
    {Command::Relazione, relazioneCommand},
    {Command::CreaSito, creaSitoCommand},
}};

// The commands' contract is one line of their own on standard error: Qt's notes (a runtime
// folder not set, a font not found) are not for the user of a script.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// A command run with Qt's notes held back; its exit code.
int quietly(CommandFunction command, const CommandCall &call)
{
    // The message handler belongs to the whole process, so the previous one is kept and put back
    // when the command returns.
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    const int code = command(call);
    qInstallMessageHandler(previous);
    return code;
}

} // namespace

StartRequest runCommandLine(int argc, char *argv[])
{
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);

    StartRequest request;
    const CommandArgumentsRead parsed = readCommandArguments(words);
    if (!parsed.arguments) {
        request.exitCode = refuse(parsed.error);
        return request;
    }
    const CommandArguments &arguments = *parsed.arguments;
    const Commands given = givenCommands(arguments);
    // Asked before the commands are counted, so --help beside --campo prints the help instead of a
    // refusal. A parse error has been refused earlier, even with --help given.
    if (given.testFlag(Command::Help)) {
        std::fputs(qPrintable(usageText()), stdout);
        std::fflush(stdout);
        request.exitCode = 0;
        return request;
    }
    if (given.testFlag(Command::Version)) {
        say(stdout, QStringLiteral("ondaviva %1").arg(QStringLiteral(ONDAVIVA_VERSION)));
        request.exitCode = 0;
        return request;
    }
    // Each command is one bit: --campo with --mappa gives 1 + 4 = 5, two bits set, and is refused.
    if (std::popcount(given.toInt()) > 1) {
        request.exitCode = refuse(QStringLiteral("--campo, --relazione, --verifica, --mappa, "
                                                 "--geojson, --sezione e --crea-sito non vanno "
                                                 "insieme"));
        return request;
    }
    if (const std::optional<QString> problem = optionProblem(arguments, given)) {
        request.exitCode = refuse(*problem);
        return request;
    }
    // At most one bit is left here. With none set no row matches, and control falls through to the
    // window's start.
    for (const auto &[command, function] : commandFunctions)
        if (given == Commands(command)) {
            request.exitCode = quietly(function, CommandCall{argc, argv, arguments});
            return request;
        }
    const QStringList &rest = arguments.positional;
    if (rest.size() > 1)
        request.exitCode = refuse(QStringLiteral("si può aprire un solo file alla volta"));
    else if (rest.size() == 1)
        request.fileToOpen = rest.first();
    return request;
}

} // namespace ondaviva
