/*
 * Describes the commands and their options in one table, and answers from it which entry a name
 * stands for, which commands were given, whether the options fit them and how the help reads.
 * givenCommands() turns the arguments into a set of flags, the form in which optionProblem() takes
 * the command to compare with the set each option goes with. neededOptionProblem() checks another
 * relation, an option that needs a second one. Lists of commands and the help follow the table's
 * order, so moving an entry changes what the user reads.
 */
#include "app/cli/options.h"

#include "model/compliance.h"
#include "model/georeference.h"
#include "model/section.h"

#include <QStringList>

#include <vector>

namespace ondaviva {

// Three items give "A, B o C" and two give "A o B". One comes back as it is and none gives an
// empty text, which also keeps last() from being called on an empty list.
QString alternatives(const QStringList &items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" o ") +
           items.last();
}

namespace {

// The usage of --quote names the section's default range in words.
static_assert(defaultSectionZMin == 0.0 && defaultSectionZMax == 30.0,
              "--quote's usage text says \"da 0 a 30\"");

// Builds the entries in the order the help shows them. The names are also the keys other code asks
// for as text, such as isSet("inviluppo"), so a name changed here has to be changed there too: the
// compiler does not notice.
std::vector<CommandOption> builtTable()
{
    // Read as UTF-8 because the Italian texts have accented letters, as in "più".
    const auto text = [](const char *utf8) { return QString::fromUtf8(utf8); };
    const auto command = [&](const char *name, char shortName, int values, const char *usage,
                             const char *missing, const char *describes, Command which) {
        // The fields are filled by position, so this list must follow the order in which
        // CommandOption declares them. A command has a fixed count of values, given twice as the
        // most and the fewest; it goes with no other command and needs no option.
        return CommandOption{text(name),    shortName,       values, values, text(usage),
                             text(missing), text(describes), which,  {},     {}};
    };
    const auto option = [&](const char *name, int values, int fewest, const char *usage,
                            const QString &missing, const QString &describes, Commands goesWith,
                            const char *needs = "") {
        // An option has no short name. `fewest` can be lower than `values`: --quote has 2 and 1,
        // as --sezione takes ZMIN ZMAX while --crea-sito can take a single "H1;H2".
        return CommandOption{text(name), 0,         values,        fewest,   text(usage),
                             missing,    describes, Command::None, goesWith, text(needs)};
    };
    // Taken from the program's own definitions, so that the help names the default and the norms
    // in force.
    const QString crsDefault = QString::fromLatin1(defaultCrs);
    const QString norms = alternatives(normIds());
    // An option of several commands lists them with |. `needs` is for one that makes sense only
    // beside another: --crs has "controllo", and the fields of the building layer have "edifici".
    return {
        command("campo", 0, 1, "--campo SITO X Y", "il file del sito",
                "Scrive il campo elettrico totale del sito nel punto X Y (pixel della tela; metri "
                "con --metri), in V/m.",
                Command::Campo),
        command("verifica", 0, 1, "--verifica SITO", "il file del sito",
                "Verifica i limiti nei punti di verifica del sito e scrive il risultato in JSON; "
                "esce con 0 se tutti i punti sono conformi, con 1 se almeno uno non lo è.",
                Command::Verifica),
        command("mappa", 0, 1, "--mappa SITO FILE.png", "il file del sito",
                "Scrive in FILE.png la tela del sito con le linee del campo totale ai livelli del "
                "sito: sul piano della planimetria, alla --quota indicata o l'--inviluppo.",
                Command::Mappa),
        command("geojson", 0, 1, "--geojson SITO FILE.geojson", "il file del sito",
                "Scrive in FILE.geojson (GeoJSON, WGS84) le sorgenti, i punti di verifica con il "
                "loro esito, le linee del campo totale ai livelli del sito e gli edifici con il "
                "loro piano peggiore di un sito georeferenziato: le linee sul piano della "
                "planimetria, alla --quota indicata o l'--inviluppo.",
                Command::Geojson),
        command("sezione", 0, 1, "--sezione SITO X1 Y1 X2 Y2 FILE.png", "il file del sito",
                "Scrive in FILE.png la sezione verticale del sito da X1 Y1 a X2 Y2 (pixel della "
                "tela) e in JSON la corrispondenza dei suoi pixel: originX, originY e "
                "metresPerPixel.",
                Command::Sezione),
        command("relazione", 0, 1, "--relazione SITO FILE.pdf", "il file del sito",
                "Scrive in FILE.pdf la relazione del sito.", Command::Relazione),
        command("crea-sito", 0, 1, "--crea-sito SITO [OPZIONI]", "il file del sito da scrivere",
                "Scrive in SITO (.ondaviva) il sito fatto dalle sue parti, come lo farebbe la "
                "finestra: la --planimetria, calibrata con --scala e --dpi o georeferenziata con "
                "--controllo e --crs, le --sorgenti e i --punti da tabelle, gli --edifici da uno "
                "strato GIS, le --quote di valutazione e la --norma.",
                Command::CreaSito),
        command("help", 'h', 0, "-h, --help", "", "Mostra questo aiuto.", Command::Help),
        command("version", 'v', 0, "-v, --version", "", "Mostra la versione del programma.",
                Command::Version),

        option("metri", 0, 0, "--metri", {},
               text("Con --campo: X e Y in metri dal punto di riferimento della planimetria "
                    "calibrata, verso destra e verso il basso."),
               Command::Campo),
        option("quota", 1, 1, "--quota H", text("la quota in metri"),
               text("Con --campo, --mappa e --geojson: il campo alla quota H in metri invece che "
                    "sul piano della planimetria."),
               Command::Campo | Command::Mappa | Command::Geojson),
        option("inviluppo", 0, 0, "--inviluppo", {},
               text("Con --mappa e --geojson: il campo più alto fra il piano della planimetria e "
                    "le quote di valutazione del sito."),
               Command::Mappa | Command::Geojson),
        option("quote", 2, 1, "--quote ZMIN ZMAX", text("le quote ZMIN e ZMAX in metri"),
               text("Con --sezione: le quote in metri del basso e dell'alto della sezione; senza, "
                    "da 0 a 30. Con --crea-sito, \"H1;H2;...\": le quote di valutazione del sito "
                    "in metri."),
               Command::Sezione | Command::CreaSito),
        option("planimetria", 1, 1, "--planimetria FILE", text("il file della planimetria"),
               text("Con --crea-sito: la planimetria, un'immagine o la prima pagina di un PDF, "
                    "ridotta se più grande della tela."),
               Command::CreaSito),
        option("crs", 1, 1, "--crs EPSG:N", text("il codice EPSG del sistema di riferimento"),
               text("Con --controllo: il sistema di riferimento delle coordinate; senza, %1.")
                   .arg(crsDefault),
               Command::CreaSito, "controllo"),
        option("controllo", 8, 8, "--controllo X1 Y1 E1 N1 X2 Y2 E2 N2",
               text("due punti della tela (pixel) e le loro coordinate (metri)"),
               text("Con --crea-sito: georeferenzia e calibra la planimetria da due punti della "
                    "tela e dalle loro coordinate est e nord."),
               Command::CreaSito),
        option("scala", 1, 1, "--scala N", text("il denominatore della scala del disegno"),
               text("Con --crea-sito e --dpi: calibra la planimetria dalla scala del disegno "
                    "1:N."),
               Command::CreaSito),
        option("dpi", 1, 1, "--dpi R", text("i pixel per pollice della planimetria"),
               text("Con --scala: la risoluzione della planimetria in pixel per pollice di carta."),
               Command::CreaSito),
        option("sorgenti", 1, 1, "--sorgenti TABELLA.csv", text("la tabella delle sorgenti"),
               text("Con --crea-sito: le sorgenti di una tabella, come Importa sorgenti."),
               Command::CreaSito),
        option("punti", 1, 1, "--punti TABELLA.csv", text("la tabella dei punti"),
               text("Con --crea-sito: i punti di verifica di una tabella, come Importa punti."),
               Command::CreaSito),
        option("edifici", 1, 1, "--edifici STRATO", text("lo strato degli edifici"),
               text("Con --crea-sito: gli edifici di uno strato GIS (GeoPackage, Shapefile, "
                    "GeoJSON o DXF), i suoi poligoni riportati nel sistema della planimetria "
                    "georeferenziata; quelli fuori dalla planimetria si tralasciano."),
               Command::CreaSito),
        option("altezza", 1, 1, "--altezza CAMPO", text("il nome del campo"),
               text("Con --edifici: il campo dell'altezza in metri; senza, il primo fra altezza, "
                    "height, h e UN_VOL_AV."),
               Command::CreaSito, "edifici"),
        option("piani", 1, 1, "--piani CAMPO", text("il nome del campo"),
               text("Con --edifici: il campo dei piani; senza, piani, floors o n_piani, e se lo "
                    "strato non li ha un piano ogni 3 m di altezza."),
               Command::CreaSito, "edifici"),
        option("nome", 1, 1, "--nome CAMPO", text("il nome del campo"),
               text("Con --edifici: il campo del nome; senza, nome o name, e se lo strato non li "
                    "ha \"Edificio N\" dalla riga N."),
               Command::CreaSito, "edifici"),
        option("base", 1, 1, "--base CAMPO", text("il nome del campo"),
               text("Con --edifici: il campo della quota del piede dell'edificio sul piano della "
                    "planimetria, in metri; senza, base o quota_base, e se lo strato non li ha 0."),
               Command::CreaSito, "edifici"),
        option("tetto", 1, 1, "--tetto CAMPO", text("il nome del campo"),
               text("Con --edifici: il campo che dice se la copertura è praticabile (1, si, sì, "
                    "true, yes); senza, tetto, terrazzo o roof, e se lo strato non li ha no."),
               Command::CreaSito, "edifici"),
        option("uso", 1, 1, "--uso CAMPO", text("il nome del campo"),
               text("Con --edifici: il campo della destinazione d'uso (una scuola, un asilo, un "
                    "ospedale o una casa di cura è un ricettore sensibile); senza, uso, use o "
                    "EDIFC_USO."),
               Command::CreaSito, "edifici"),
        option("norma", 1, 1, "--norma NORMA", norms,
               text("Con --crea-sito: la norma con cui verificare il sito; senza, %1.")
                   .arg(normId(defaultNorm)),
               Command::CreaSito),
    };
}

// The options of the field a command computes: refused in one line together, as a user who
// mixed one up most likely mixed up the others.
const QStringList &fieldOptions()
{
    // Each name must be in the table, as optionProblem() dereferences what findOption() returns
    // for it. The order is that of the joined refusal.
    static const QStringList names{QStringLiteral("quota"), QStringLiteral("metri"),
                                   QStringLiteral("inviluppo")};
    return names;
}

QString dashed(const QString &name)
{
    return QStringLiteral("--") + name;
}

// Words wrapped to lines of at most `width` characters, each after `indent` blanks.
QString wrapped(const QString &text, int indent, int width = 79)
{
    const QString margin(indent, QLatin1Char(' '));
    QString lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The margin, the words so far, a blank and the next word may reach `width` but not pass
        // it: at indent 6 and width 79 a line holds 73 characters of text. A longer word is not
        // cut and gets a line of its own.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines += margin + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The loop leaves the last line pending; an empty text has none, and gives an empty result.
    if (!line.isEmpty())
        lines += margin + line + QLatin1Char('\n');
    return lines;
}

} // namespace

std::span<const CommandOption> optionTable()
{
    // Built on the first call and not changed afterwards, so the span, and the pointers
    // findOption() returns into it, stay valid until the program ends.
    static const std::vector<CommandOption> table = builtTable();
    return table;
}

// Finds an entry by its long name, without dashes, or by its letter; null when there is none. An
// entry without a letter holds 0, so both sides are tested first: a null `shortName` would
// otherwise match the first such entry.
const CommandOption *findOption(const QString &name, QChar shortName)
{
    for (const CommandOption &option : optionTable())
        if (name == option.name ||
            (!shortName.isNull() && option.shortName && shortName == QLatin1Char(option.shortName)))
            return &option;
    return nullptr;
}

// The set is empty when no command is given and holds several flags when several are; nothing is
// refused here.
Commands givenCommands(const CommandArguments &arguments)
{
    Commands given;
    for (const CommandOption &option : optionTable())
        if (option.isCommand() && arguments.isSet(option.name))
            given |= option.command;
    return given;
}

// The names come in the table's order, not in that of the flags: Command::Geojson | Command::Mappa
// gives "--mappa o --geojson".
QString commandList(Commands commands)
{
    QStringList names;
    for (const CommandOption &option : optionTable())
        if (option.isCommand() && (commands & option.command))
            names << dashed(option.name);
    return alternatives(names);
}

// Looks for an option given with a command it does not go with, in two passes: first those outside
// fieldOptions(), refused singly, then the field options, refused together.
std::optional<QString> optionProblem(const CommandArguments &arguments, Commands command)
{
    const auto given = [&](const CommandOption &option) {
        return !option.isCommand() && arguments.isSet(option.name);
    };
    const auto fits = [&](const CommandOption &option) {
        // Each flag in `command` must be in goesWith, so with two commands the option must go with
        // both. --quota with Mappa leaves Mappa and fits; with Sezione it leaves nothing and does
        // not. Without the first test, an empty `command` would equal the empty result and let
        // every option through.
        return command && (option.goesWith & command) == command;
    };
    // The first one in the table's order is reported: --dpi with --mappa gives "--dpi va con
    // --crea-sito". Misplaced field options are passed over here and left to the loop below.
    for (const CommandOption &option : optionTable())
        if (given(option) && !fits(option) && !fieldOptions().contains(option.name))
            return QStringLiteral("%1 va con %2")
                .arg(dashed(option.name), commandList(option.goesWith));
    bool misplaced = false;
    QStringList said;
    // The line covers all the field options even when one alone is misplaced: "--quota va con
    // --campo, --mappa o --geojson, --metri con --campo, --inviluppo con --mappa o --geojson". The
    // verb goes with the first only, while `said` is still empty.
    for (const QString &name : fieldOptions()) {
        const CommandOption &option = *findOption(name);
        misplaced = misplaced || (given(option) && !fits(option));
        said << QStringLiteral("%1 %2 %3")
                    .arg(dashed(name),
                         said.isEmpty() ? QStringLiteral("va con") : QStringLiteral("con"),
                         commandList(option.goesWith));
    }
    if (misplaced)
        return said.join(QStringLiteral(", "));
    return std::nullopt;
}

// --altezza without --edifici gives "--altezza va con --edifici". The check works in one
// direction, as --edifici may stand alone; --scala and --dpi, which need each other, are left to
// planProblem().
std::optional<QString> neededOptionProblem(const CommandArguments &arguments)
{
    for (const CommandOption &option : optionTable())
        if (!option.isCommand() && arguments.isSet(option.name) && !option.needs.isEmpty() &&
            !arguments.isSet(option.needs))
            return QStringLiteral("%1 va con %2").arg(dashed(option.name), dashed(option.needs));
    return std::nullopt;
}

QString usageText()
{
    QString text = QStringLiteral("Uso: ondaviva [FILE]\n"
                                  "     ondaviva COMANDO [OPZIONI]\n\n");
    text += wrapped(QStringLiteral("Ondaviva: il campo elettrico delle antenne sulle "
                                   "planimetrie. Senza un comando apre la finestra e, se è "
                                   "indicato, il FILE: un sito, una planimetria o un file "
                                   "antenna. Un comando lavora senza finestra e senza schermo."),
                    0);
    // Run once under each heading, it picks the commands or the options out of the same table, so
    // a new entry shows up in the help without a change here. The usage is written as it is, after
    // two blanks; only the description is wrapped.
    const auto list = [&text](bool commands) {
        for (const CommandOption &option : optionTable()) {
            if (option.isCommand() != commands)
                continue;
            text += QStringLiteral("  ") + option.usage + QLatin1Char('\n');
            text += wrapped(option.describes, 6);
        }
    };
    text += QStringLiteral("\nComandi:\n");
    list(true);
    text += QStringLiteral("\nOpzioni:\n");
    list(false);
    text += QLatin1Char('\n');
    text += wrapped(QStringLiteral("Le coordinate e le quote si scrivono con il punto decimale e "
                                   "possono essere negative (-32.5). In caso di errore il "
                                   "programma scrive una riga sullo standard error ed esce con "
                                   "2."),
                    0);
    return text;
}

} // namespace ondaviva
