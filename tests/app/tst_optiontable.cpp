// The command line's option table: each option's column of commands gives the refusal of the
// option given with any other command, an option given without the one it needs is refused
// naming it, and --help lists every row once.

#include "app/cli/options.h"

#include <QtTest>

using namespace ondaviva;

// Lets a data table carry Commands as a column, since QTest::addColumn() and QFETCH pass values
// through Qt's meta-type system. The macro has to stand outside any namespace, hence the full
// name.
Q_DECLARE_METATYPE(ondaviva::Commands)

namespace {

// The command rows, and the window's start (no command at all).
QList<const CommandOption *> commandRows()
{
    // The list holds pointers into the table, not copies, so it is good only while the table's
    // rows stay where they are. Help and Version are commands in the table too, but are left out,
    // so no test pairs an option with them.
    QList<const CommandOption *> rows;
    for (const CommandOption &option : optionTable())
        if (option.isCommand() && option.command != Command::Help &&
            option.command != Command::Version)
            rows << &option;
    return rows;
}

// The arguments of `command` (none: the window's start) with `options`, each with as many
// values as it takes.
CommandArguments given(const CommandOption *command, const QStringList &options)
{
    // The command is entered as an option with one file name, however many values its row takes;
    // only the other options get their full count.
    CommandArguments arguments;
    if (command)
        arguments.options.insert(command->name, {QStringLiteral("sito.ondaviva")});
    for (const QString &name : options) {
        const CommandOption *option = findOption(name);
        // Repeats "1" as often as the row asks. An option that takes no value goes in with an
        // empty list, so it still counts as given. Each name must be in the table, because its row
        // is read here.
        arguments.options.insert(name, QStringList(option->values, QStringLiteral("1")));
    }
    return arguments;
}

} // namespace

// The first tests call the table's functions directly, with arguments built by given(); the last
// two start the program named by ONDAVIVA_PROGRAM and compare its output and exit code. Qt Test
// calls a slot ending in _data first, then its namesake once for each row it made, so the two
// names must stay matched.
class TestOptionTable : public QObject
{
    Q_OBJECT

private slots:
    void goesWith_data();
    void goesWith();
    void refusalTexts_data();
    void refusalTexts();
    void needs_data();
    void needs();
    void helpListsEachRowOnce();
    void programPrintsTheTable();
    void programRefusesAnOptionOffItsCommand_data();
    void programRefusesAnOptionOffItsCommand();
};

void TestOptionTable::goesWith_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<Commands>("command");
    QTest::addColumn<bool>("goes");
    QList<const CommandOption *> commands = commandRows();
    // The null entry stands for the window's start, so that case goes through the same loop as the
    // commands.
    commands.prepend(nullptr);
    for (const CommandOption &option : optionTable()) {
        if (option.isCommand())
            continue;
        // An option that goes with no command could never be accepted. The check ends the data
        // function at the first such row and names it.
        QVERIFY2(option.goesWith, qPrintable(option.name));
        for (const CommandOption *command : commands) {
            // For the window's start the set is empty, so the "&" below gives false for each
            // option: all of them are expected to be refused there.
            const Commands which = command ? Commands(command->command) : Commands();
            const QString name = command ? command->name : QStringLiteral("finestra");
            QTest::newRow(qPrintable(option.name + QStringLiteral(" con ") + name))
                << option.name << which << bool(option.goesWith & which);
        }
    }
}

void TestOptionTable::goesWith()
{
    QFETCH(QString, option);
    QFETCH(Commands, command);
    QFETCH(bool, goes);
    const CommandOption *row = findOption(option);
    QVERIFY(row);
    // The data row carries the command's flag, not its table row, so the row is looked up again.
    // If none matches, as at the window's start, the pointer stays null and given() enters no
    // command.
    const CommandOption *commandRow = nullptr;
    for (const CommandOption *candidate : commandRows())
        if (Commands(candidate->command) == command)
            commandRow = candidate;
    // Where it goes, what it needs is given too: then nothing is wrong. Where it does not, the
    // command is wrong before anything it needs.
    QStringList options{option};
    if (goes && !row->needs.isEmpty())
        options << row->needs;
    const std::optional<QString> problem = optionProblem(given(commandRow, options), command);
    if (goes) {
        QCOMPARE(problem, std::nullopt);
        // Past this point the refusal is dereferenced, so the accepted case has to leave here.
        return;
    }
    QVERIFY(problem);
    // The refusal names the option and every command it goes with, on one line.
    QVERIFY2(problem->startsWith(QStringLiteral("--")), qPrintable(*problem));
    // The option need not come first: --metri off its command gives a text that begins with
    // "--quota va con" and names --metri later. The space after the name keeps a longer name with
    // the same beginning from passing.
    QVERIFY2(problem->contains(QStringLiteral("--") + option + QLatin1Char(' ')),
             qPrintable(*problem));
    QVERIFY2(problem->contains(commandList(row->goesWith)), qPrintable(*problem));
    QVERIFY(!problem->contains(QLatin1Char('\n')));
}

void TestOptionTable::refusalTexts_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("problem");
    // Three options share this one refusal, so misusing whichever of them gives the whole text,
    // not just its own part.
    const QString field = QStringLiteral("--quota va con --campo, --mappa o --geojson, --metri "
                                         "con --campo, --inviluppo con --mappa o --geojson");
    QTest::newRow("height, no command") << QString() << QStringList{"quota"} << field;
    QTest::newRow("metres with a map") << "mappa" << QStringList{"metri"} << field;
    QTest::newRow("envelope with a field") << "campo" << QStringList{"inviluppo"} << field;
    QTest::newRow("height with a report") << "relazione" << QStringList{"quota"} << field;
    QTest::newRow("height with a section") << "sezione" << QStringList{"quota"} << field;
    QTest::newRow("height with a new site") << "crea-sito" << QStringList{"quota"} << field;
    QTest::newRow("heights with a field")
        << "campo" << QStringList{"quote"} << "--quote va con --sezione o --crea-sito";
    QTest::newRow("plan, no command")
        << QString() << QStringList{"planimetria"} << "--planimetria va con --crea-sito";
    QTest::newRow("norm with a verification")
        << "verifica" << QStringList{"norma"} << "--norma va con --crea-sito";
    // An attribute of buildings away from a new site: the command is what is wrong.
    QTest::newRow("attribute with a section")
        << "sezione" << QStringList{"altezza"} << "--altezza va con --crea-sito";
    // Said before the field's options, as one mistake at a time.
    QTest::newRow("plan and height")
        << "campo" << QStringList{"quota", "planimetria"} << "--planimetria va con --crea-sito";
    // The plan is given first, yet the heights are named: the order of the arguments does not
    // choose which mistake is told.
    QTest::newRow("heights before plan") << QString() << QStringList{"planimetria", "quote"}
                                         << "--quote va con --sezione o --crea-sito";
}

void TestOptionTable::refusalTexts()
{
    QFETCH(QString, command);
    QFETCH(QStringList, options);
    QFETCH(QString, problem);
    const CommandOption *commandRow = command.isEmpty() ? nullptr : findOption(command);
    const Commands which = commandRow ? Commands(commandRow->command) : Commands();
    const CommandArguments arguments = given(commandRow, options);
    // The arguments must yield the same command as the row names, or the refusal compared next
    // would be judged for another case.
    QCOMPARE(givenCommands(arguments), which);
    QCOMPARE(optionProblem(arguments, which), std::optional<QString>(problem));
}

void TestOptionTable::needs_data()
{
    QTest::addColumn<QString>("option");
    for (const CommandOption &option : optionTable())
        if (!option.needs.isEmpty())
            QTest::newRow(qPrintable(option.name)) << option.name;
}

void TestOptionTable::needs()
{
    QFETCH(QString, option);
    const CommandOption *row = findOption(option);
    // What an option needs must itself be a row of the table, since given() looks it up below.
    QVERIFY(row && findOption(row->needs));
    for (const CommandOption *command : commandRows()) {
        // With a command the option does not go with, the refusal would be about the command, so
        // such pairs are left to goesWith().
        if (!(row->goesWith & command->command))
            continue;
        // The command is right: only the option it needs is missing.
        QCOMPARE(optionProblem(given(command, {option}), command->command), std::nullopt);
        // The two checks are separate: optionProblem() accepts these same arguments, and only
        // neededOptionProblem() tells of the missing option.
        QCOMPARE(
            neededOptionProblem(given(command, {option})),
            std::optional<QString>(QStringLiteral("--%1 va con --%2").arg(option, row->needs)));
        QCOMPARE(neededOptionProblem(given(command, {option, row->needs})), std::nullopt);
    }
}

void TestOptionTable::helpListsEachRowOnce()
{
    const QStringList lines = usageText().split(QLatin1Char('\n'));
    QSet<QString> names;
    for (const CommandOption &option : optionTable()) {
        QVERIFY2(!names.contains(option.name), qPrintable(option.name));
        names.insert(option.name);
        // A row's usage line starts with its name, and is there once.
        const QString line = QStringLiteral("  ") + option.usage;
        // Whole lines are compared, so a usage that is merely part of a longer line does not
        // count.
        QCOMPARE(lines.count(line), 1);
        const QString dashed = QStringLiteral("--") + option.name;
        // A usage may be the bare name, the name followed by its values, or something else
        // followed by the name.
        QVERIFY(option.usage == dashed || option.usage.startsWith(dashed + QLatin1Char(' ')) ||
                option.usage.endsWith(QLatin1Char(' ') + dashed));
        // Counts the lines that present the option, whatever follows its name. For a line
        // beginning "  --quota ", mid(2) drops the two spaces and the first word is "--quota".
        // Description lines, indented by six spaces, fail the "  -" test.
        qsizetype described = 0;
        for (const QString &other : lines)
            if (other.startsWith(QStringLiteral("  -")) &&
                (other.mid(2).split(QLatin1Char(' ')).first() == dashed ||
                 other.endsWith(QLatin1Char(' ') + dashed)))
                ++described;
        QCOMPARE(described, 1);
        // Its text follows it, indented.
        const qsizetype at = lines.indexOf(line);
        // value() gives an empty string past the last line, so a row without a text fails the
        // check and does not read out of range.
        QVERIFY(lines.value(at + 1).startsWith(QStringLiteral("      ")));
    }
    // The texts that come from elsewhere: the default system and the norms.
    QVERIFY(findOption(QStringLiteral("crs"))
                ->describes.endsWith(QStringLiteral("senza, EPSG:32632.")));
    QCOMPARE(findOption(QStringLiteral("norma"))->missing,
             QStringLiteral("it-2024, it-2003 o icnirp-2020"));
}

void TestOptionTable::programPrintsTheTable()
{
    for (const char *help : {"--help", "-h"}) {
        QProcess program;
        program.start(qEnvironmentVariable("ONDAVIVA_PROGRAM"), {QString::fromLatin1(help)});
        // Also false when the program could not be started, so a wrong ONDAVIVA_PROGRAM fails
        // here.
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()), usageText());
    }
}

void TestOptionTable::programRefusesAnOptionOffItsCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("problem");
    const QString field = QStringLiteral("ondaviva: --quota va con --campo, --mappa o --geojson, "
                                         "--metri con --campo, --inviluppo con --mappa o "
                                         "--geojson\n");
    // The section and the new site have no use for a field's height: refused, not ignored.
    QTest::newRow("height with a section")
        << QStringList{"--sezione", "SITE", "1", "2", "300", "4", "OUT", "--quota", "3"} << field;
    QTest::newRow("metres with a section")
        << QStringList{"--sezione", "SITE", "1", "2", "300", "4", "OUT", "--metri"} << field;
    QTest::newRow("envelope with a new site")
        << QStringList{"--crea-sito", "NEW", "--inviluppo"} << field;
    QTest::newRow("height with a new site")
        << QStringList{"--crea-sito", "NEW", "--quota", "3"} << field;
}

void TestOptionTable::programRefusesAnOptionOffItsCommand()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("sezione.png"));
    const QString site = dir.filePath(QStringLiteral("nuovo.ondaviva"));
    // No file is created at this path. The expected text is about the option, so the refusal has
    // to come before the site is opened. The capitals are placeholders, and matching by case
    // leaves "--sezione" and the like alone.
    arguments.replaceInStrings(QStringLiteral("SITE"), dir.filePath(QStringLiteral("s.ondaviva")));
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    arguments.replaceInStrings(QStringLiteral("NEW"), site);
    QProcess program;
    program.start(qEnvironmentVariable("ONDAVIVA_PROGRAM"), arguments);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 2);
    QCOMPARE(QString::fromUtf8(program.readAllStandardError()), problem);
    // A refused command must leave neither the picture nor the new site behind.
    QVERIFY(!QFileInfo::exists(out));
    QVERIFY(!QFileInfo::exists(site));
}

QTEST_GUILESS_MAIN(TestOptionTable)
#include "tst_optiontable.moc"
