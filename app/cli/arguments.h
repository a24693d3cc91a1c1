#pragma once

// The arguments of the command line, read against the option table (app/cli/options.h). Every
// text is Italian, the language of the program's users; nothing of a library's own (English)
// texts reaches them.

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace ondaviva {

// The arguments as read: each option given, by its long name without the dashes, with its
// values; and the other arguments in their order.
struct CommandArguments
{
    QHash<QString, QStringList> options;
    QStringList positional;

    bool isSet(const QString &name) const { return options.contains(name); }
    // The option's value (the first of its values, or another by index); empty when not set.
    QString value(const QString &name, qsizetype index = 0) const;
};

struct CommandArgumentsRead
{
    std::optional<CommandArguments> arguments;
    QString error; // otherwise, one Italian line
};

// Reads the arguments that follow the program's name. An argument that starts with a minus
// followed by a digit or a point is a number, not an option ("-32.5"); an option's values are
// the arguments after it ("--quota -3"), unless one is itself an option ("--..."); "--name=value"
// gives the first value; "--" ends the options. An option given twice is refused.
CommandArgumentsRead readCommandArguments(const QStringList &arguments);

} // namespace ondaviva
