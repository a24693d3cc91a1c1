#pragma once

// The command line's one table: every command and option with its values, its help text and
// the commands it goes with. The usage text, the checks of what goes together and their
// refusals are all read from it.

#include "app/cli/arguments.h"

#include <QFlags>
#include <QString>

#include <optional>
#include <span>

namespace ondaviva {

// The commands, one bit each, so that an option's column can name several.
enum class Command : unsigned {
    None = 0,
    Campo = 1u << 0,
    Verifica = 1u << 1,
    Mappa = 1u << 2,
    Geojson = 1u << 3,
    Sezione = 1u << 4,
    Relazione = 1u << 5,
    CreaSito = 1u << 6,
    Help = 1u << 7,
    Version = 1u << 8,
};
Q_DECLARE_FLAGS(Commands, Command)
Q_DECLARE_OPERATORS_FOR_FLAGS(Commands)

struct CommandOption
{
    QString name;                    // long name, without "--"
    char shortName = 0;              // 0: none
    int values = 0;                  // how many arguments follow it, at most
    int fewest = 0;                  // and at least
    QString usage;                   // the option as the usage text shows it, with what follows it
    QString missing;                 // what is missing when its values are not there
    QString describes;               // what it does
    Command command = Command::None; // the command it is; None for an option of a command
    Commands goesWith;               // for an option, the commands it may be given with
    QString needs;                   // an option it goes with whatever the command; empty: none

    bool isCommand() const { return command != Command::None; }
};

// The whole table, commands first, then their options; --help lists it in this order.
std::span<const CommandOption> optionTable();
// The row of `name` (long, without "--"), or of the short letter; null when there is none.
const CommandOption *findOption(const QString &name, QChar shortName = {});

// The commands the arguments give: none, one, or (refused) several.
Commands givenCommands(const CommandArguments &arguments);

// Why the options given do not go with `command` (none: the window's start): the first
// option whose column does not name it.
std::optional<QString> optionProblem(const CommandArguments &arguments, Commands command);
// The first option given without the one it needs; asked by the command, after its own
// arguments.
std::optional<QString> neededOptionProblem(const CommandArguments &arguments);

// "--a", "--a o --b", "--a, --b o --c": the commands of a column, in the table's order.
QString commandList(Commands commands);

// What --help prints: the commands, the options and the conventions, in Italian.
QString usageText();

// Choices as a sentence names them: "a", "a o b", "a, b o c".
QString alternatives(const QStringList &items);

} // namespace ondaviva
