/*
 * Turns the words after the program's name into a CommandArguments, or into one line that says
 * what is wrong. A single pass sorts each word into the positional list or looks it up as an
 * option, then lets that option take its values from the words behind it. The first fault ends the
 * pass, and nothing read so far is returned with it. Whether the options given go together, or a
 * value makes sense, is not judged here.
 */
#include "app/cli/arguments.h"

#include "app/cli/options.h"
#include "model/messages.h"

namespace ondaviva {

namespace {

// "-32.5" and "-.5" are numbers for a coordinate or a height; "-" alone names a file.
bool isOption(const QString &argument)
{
    // The size is tested first, so that neither an empty argument nor "-" is indexed past its end.
    return argument.size() >= 2 && argument[0] == QLatin1Char('-') && !argument[1].isDigit() &&
           argument[1] != QLatin1Char('.');
}

// An argument as a message quotes it: a whole argument may be as long as a file, and hold
// anything.
QString shown(const QString &argument)
{
    return quotedValue(argument);
}

QString unknownOption(const QString &argument)
{
    // "-campo" for "--campo": said plainly, the usual slip.
    if (!argument.startsWith(QLatin1String("--")) && argument.size() > 2) {
        if (const CommandOption *option = findOption(argument.mid(1)))
            return QStringLiteral("opzione sconosciuta: %1 (le opzioni lunghe vogliono due "
                                  "trattini: --%2)")
                .arg(shown(argument), option->name);
    }
    return QStringLiteral("opzione sconosciuta: %1 (ondaviva --help elenca i comandi e le opzioni)")
        .arg(shown(argument));
}

} // namespace

QString CommandArguments::value(const QString &name, qsizetype index) const
{
    const QStringList values = options.value(name);
    // An index past the values gives an empty string, the same as an option given an empty value:
    // isSet() tells the two apart.
    return index < values.size() ? values[index] : QString();
}

CommandArgumentsRead readCommandArguments(const QStringList &arguments)
{
    const auto fail = [](const QString &why) { return CommandArgumentsRead{std::nullopt, why}; };
    CommandArguments read;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (optionsEnded || !isOption(argument)) {
            read.positional << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        const CommandOption *option = nullptr;
        std::optional<QString> attached;
        QString written = argument;
        // Cut at the first equals sign: "--nome=a=b" has the value "a=b". `written` keeps the name
        // alone, so an unknown option is quoted without its value.
        if (argument.startsWith(QLatin1String("--"))) {
            QString name = argument.mid(2);
            const qsizetype equals = name.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                attached = name.mid(equals + 1);
                name.truncate(equals);
                written = QStringLiteral("--") + name;
            }
            option = findOption(name);
        } else if (argument.size() == 2) {
            option = findOption(QString(), argument[1]);
        }
        if (!option)
            return fail(unknownOption(written));
        const QString optionName = QStringLiteral("--") + option->name;
        QStringList values;
        if (attached) {
            if (option->values == 0)
                return fail(QStringLiteral("%1 non vuole un valore").arg(optionName));
            values << *attached;
        }
        // An attached value counts towards the total, so "--quote=0 10" can fill two places. The
        // end of the arguments or a word starting with "--" stops the search, which is an error
        // only below `fewest`. A word with a single dash is taken as a value, whatever follows the
        // dash.
        while (values.size() < option->values) {
            const bool there =
                i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"));
            if (!there) {
                if (values.size() >= option->fewest)
                    break;
                return fail(
                    QStringLiteral("%1 vuole dopo di sé %2").arg(optionName, option->missing));
            }
            values << arguments[++i];
        }
        // Given twice, one of the two would be dropped without a word.
        if (read.options.contains(option->name))
            return fail(QStringLiteral("%1 è dato due volte: ogni opzione va data una volta sola")
                            .arg(optionName));
        // An option without values is stored too, with an empty list, since isSet() looks only for
        // the name.
        read.options.insert(option->name, values);
    }
    return {read, {}};
}

} // namespace ondaviva
