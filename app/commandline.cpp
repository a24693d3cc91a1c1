/*
 * Reads the command line's words into options with their values and positional arguments, and
 * writes the help text. Two constant tables, commands and modifiers, drive both jobs: the parser
 * takes from a row how many values to collect, and the help prints the same row's texts. Parsing
 * goes once from left to right and stops at the first error. It judges only the form of the words;
 * whether options go together, and whether a value is a number, is left to the callers.
 */
#include "app/commandline.h"

#include "model/messages.h"
#include "model/section.h"

#include <array>

namespace ondaviva {

namespace {

// Plain pointers to string literals, so that the tables can be constexpr. The texts hold accented
// letters and are read back with fromUtf8.
struct CommandOption
{
    const char *name;      // long name, without "--"
    char shortName;        // 0: none
    int values;            // how many arguments follow it, at most
    // Equal to values where the count is fixed; only --quote has it lower, 1 against 2, because a
    // new site's heights are one argument and a section's range is two.
    int fewest;            // and at least
    const char *usage;     // the option as the usage text shows it, with what follows it
    const char *missing;   // what is missing when its values are not there
    const char *describes; // what it does
};

// The commands first, then what modifies them; --help lists them in this order.
constexpr std::array<CommandOption, 9> commands{{
    {"campo", 0, 1, 1, "--campo SITO X Y", "il file del sito",
     "Scrive il campo elettrico totale del sito nel punto X Y (pixel della tela; metri con "
     "--metri), in V/m."},
    {"verifica", 0, 1, 1, "--verifica SITO", "il file del sito",
     "Verifica i limiti nei punti di verifica del sito e scrive il risultato in JSON; esce con "
     "0 se tutti i punti sono conformi, con 1 se almeno uno non lo è."},
    {"mappa", 0, 1, 1, "--mappa SITO FILE.png", "il file del sito",
     "Scrive in FILE.png la tela del sito con le linee del campo totale ai livelli del sito: sul "
     "piano della planimetria, alla --quota indicata o l'--inviluppo."},
    {"geojson", 0, 1, 1, "--geojson SITO FILE.geojson", "il file del sito",
     "Scrive in FILE.geojson (GeoJSON, WGS84) le sorgenti, i punti di verifica con il loro esito, "
     "le linee del campo totale ai livelli del sito e gli edifici con il loro piano peggiore di "
     "un sito georeferenziato: le linee sul piano della planimetria, alla --quota indicata o "
     "l'--inviluppo."},
    {"sezione", 0, 1, 1, "--sezione SITO X1 Y1 X2 Y2 FILE.png", "il file del sito",
     "Scrive in FILE.png la sezione verticale del sito da X1 Y1 a X2 Y2 (pixel della tela) e in "
     "JSON la corrispondenza dei suoi pixel: originX, originY e metresPerPixel."},
    {"relazione", 0, 1, 1, "--relazione SITO FILE.pdf", "il file del sito",
     "Scrive in FILE.pdf la relazione del sito."},
    {"crea-sito", 0, 1, 1, "--crea-sito SITO [OPZIONI]", "il file del sito da scrivere",
     "Scrive in SITO (.ondaviva) il sito fatto dalle sue parti, come lo farebbe la finestra: "
     "la --planimetria, calibrata con --scala e --dpi o georeferenziata con --controllo e "
     "--crs, le --sorgenti e i --punti da tabelle, gli --edifici da uno strato GIS, le --quote "
     "di valutazione e la --norma."},
    {"help", 'h', 0, 0, "-h, --help", "", "Mostra questo aiuto."},
    {"version", 'v', 0, 0, "-v, --version", "", "Mostra la versione del programma."},
}};

// The usage of --quote names the section's default range in words.
static_assert(defaultSectionZMin == 0.0 && defaultSectionZMax == 30.0,
              "--quote's usage text says \"da 0 a 30\"");

// None of these rows has a short letter, and findOption compares only their long names. A row's
// text says which commands it goes with, but the parser does not read that: "--campo S 1 2 --dpi
// 300" parses, and the combination is judged afterwards.
constexpr std::array<CommandOption, 16> modifiers{{
    {"metri", 0, 0, 0, "--metri", "",
     "Con --campo: X e Y in metri dal punto di riferimento della planimetria calibrata, verso "
     "destra e verso il basso."},
    {"quota", 0, 1, 1, "--quota H", "la quota in metri",
     "Con --campo, --mappa e --geojson: il campo alla quota H in metri invece che sul piano della "
     "planimetria."},
    {"inviluppo", 0, 0, 0, "--inviluppo", "",
     "Con --mappa e --geojson: il campo più alto fra il piano della planimetria e le quote di valutazione "
     "del sito."},
    {"quote", 0, 2, 1, "--quote ZMIN ZMAX", "le quote ZMIN e ZMAX in metri",
     "Con --sezione: le quote in metri del basso e dell'alto della sezione; senza, da 0 a 30. "
     "Con --crea-sito, \"H1;H2;...\": le quote di valutazione del sito in metri."},
    {"planimetria", 0, 1, 1, "--planimetria FILE", "il file della planimetria",
     "Con --crea-sito: la planimetria, un'immagine o la prima pagina di un PDF, ridotta se più "
     "grande della tela."},
    {"crs", 0, 1, 1, "--crs EPSG:N", "il codice EPSG del sistema di riferimento",
     "Con --controllo: il sistema di riferimento delle coordinate; senza, EPSG:32632."},
    {"controllo", 0, 8, 8, "--controllo X1 Y1 E1 N1 X2 Y2 E2 N2",
     "due punti della tela (pixel) e le loro coordinate (metri)",
     "Con --crea-sito: georeferenzia e calibra la planimetria da due punti della tela e dalle "
     "loro coordinate est e nord."},
    {"scala", 0, 1, 1, "--scala N", "il denominatore della scala del disegno",
     "Con --crea-sito e --dpi: calibra la planimetria dalla scala del disegno 1:N."},
    {"dpi", 0, 1, 1, "--dpi R", "i pixel per pollice della planimetria",
     "Con --scala: la risoluzione della planimetria in pixel per pollice di carta."},
    {"sorgenti", 0, 1, 1, "--sorgenti TABELLA.csv", "la tabella delle sorgenti",
     "Con --crea-sito: le sorgenti di una tabella, come Importa sorgenti."},
    {"punti", 0, 1, 1, "--punti TABELLA.csv", "la tabella dei punti",
     "Con --crea-sito: i punti di verifica di una tabella, come Importa punti."},
    {"edifici", 0, 1, 1, "--edifici STRATO", "lo strato degli edifici",
     "Con --crea-sito: gli edifici di uno strato GIS (GeoPackage, Shapefile, GeoJSON o DXF), "
     "i suoi poligoni riportati nel sistema della planimetria georeferenziata; quelli fuori "
     "dalla planimetria si tralasciano."},
    {"altezza", 0, 1, 1, "--altezza CAMPO", "il nome del campo",
     "Con --edifici: il campo dell'altezza in metri; senza, il primo fra altezza, height e h."},
    {"piani", 0, 1, 1, "--piani CAMPO", "il nome del campo",
     "Con --edifici: il campo dei piani; senza, piani o floors, e se lo strato non li ha un "
     "piano ogni 3 m di altezza."},
    {"nome", 0, 1, 1, "--nome CAMPO", "il nome del campo",
     "Con --edifici: il campo del nome; senza, nome o name, e se lo strato non li ha "
     "\"Edificio N\" dalla riga N."},
    {"norma", 0, 1, 1, "--norma NORMA", "it-2024, it-2003 o icnirp-2020",
     "Con --crea-sito: la norma con cui verificare il sito; senza, it-2024."},
}};

// Searches by long name or, for commands, by short letter. A row whose shortName is 0 never
// matches by letter, and neither does a call that leaves shortName out. The pointer leads into a
// constant table, so it stays valid for the whole run; null means that no row matches.
const CommandOption *findOption(const QString &name, QChar shortName = {})
{
    for (const CommandOption &option : commands)
        if (name == QLatin1String(option.name) ||
            (!shortName.isNull() && option.shortName && shortName == QLatin1Char(option.shortName)))
            return &option;
    for (const CommandOption &option : modifiers)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// "-32.5" and "-.5" are numbers for a coordinate or a height; "-" alone names a file.
bool isOption(const QString &argument)
{
    // The size is tested first because argument[1] is read next. "--" itself passes as an option,
    // and the parser then handles it as the end of the options.
    return argument.size() >= 2 && argument[0] == QLatin1Char('-') && !argument[1].isDigit() &&
           argument[1] != QLatin1Char('.');
}

// An argument as a message quotes it: a whole argument may be as long as a file, and hold
// anything.
QString shown(const QString &argument)
{
    return quotedValue(argument);
}

// Chooses between two messages. "-campo" has one dash and more than two characters, and "campo" is
// in the tables, so the message suggests --campo. "-x", "--camp" and "-campo=5" get the general
// one, the last because "campo=5" is no option's name.
QString unknownOption(const QString &argument)
{
    // "-campo" for "--campo": said plainly, the usual slip.
    if (!argument.startsWith(QLatin1String("--")) && argument.size() > 2) {
        if (const CommandOption *option = findOption(argument.mid(1)))
            return QStringLiteral("opzione sconosciuta: %1 (le opzioni lunghe vogliono due "
                                  "trattini: --%2)")
                .arg(shown(argument), QLatin1String(option->name));
    }
    return QStringLiteral("opzione sconosciuta: %1 (ondaviva --help elenca i comandi e le opzioni)")
        .arg(shown(argument));
}

// Words wrapped to lines of at most `width` characters, each after `indent` blanks.
QString wrapped(const QString &text, int indent, int width = 79)
{
    // The margin counts towards the width: with indent 6 and width 79, 73 characters are left for
    // the words.
    const QString margin(indent, QLatin1Char(' '));
    QString lines;
    QString line;
    // Runs of blanks shrink to one, since empty parts are skipped and the words are joined again
    // with single blanks.
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the blank that would join the word to the line. A word too long for any line is
        // not split: it gets a line of its own that goes past the width, and the test for an empty
        // line keeps a blank line from being written before it.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines += margin + line + QLatin1Char('\n');
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    // The loop writes a line only when the next word does not fit, so the last one is still
    // pending here. Text without words gives an empty string.
    if (!line.isEmpty())
        lines += margin + line + QLatin1Char('\n');
    return lines;
}

} // namespace

// An absent option and an index past its last value both give a null string, so a caller that must
// tell them apart checks isSet or the number of values first. The index must not be negative: only
// the upper end is checked.
QString CommandArguments::value(const QString &name, qsizetype index) const
{
    const QStringList values = options.value(name);
    return index < values.size() ? values[index] : QString();
}

// Walks the words with one index that also moves past the values an option takes, so a value is
// never read again as an option or a positional argument. The result holds either the arguments or
// an error, never a half-read set.
CommandArgumentsRead readCommandArguments(const QStringList &arguments)
{
    const auto fail = [](const QString &why) { return CommandArgumentsRead{std::nullopt, why}; };
    CommandArguments read;
    // After a bare "--" every word is positional, which lets a file be called "-x".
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
        // Optional, so that "--quota=" (an empty value given) differs from "--quota" (none given,
        // the next word is taken).
        std::optional<QString> attached;
        QString written = argument;
        if (argument.startsWith(QLatin1String("--"))) {
            QString name = argument.mid(2);
            // Only the first equals sign splits: "--planimetria=a=b.png" is the option planimetria
            // with the value "a=b.png".
            const qsizetype equals = name.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                attached = name.mid(equals + 1);
                name.truncate(equals);
                // An unknown option is then reported by its name alone, without the value attached
                // to it.
                written = QStringLiteral("--") + name;
            }
            option = findOption(name);
        } else if (argument.size() == 2) {
            option = findOption(QString(), argument[1]);
        }
        if (!option)
            return fail(unknownOption(written));
        // From here on the long name stands for the option, so "-h" and "--help" share one key,
        // and giving both counts as giving it twice.
        const QString optionName = QStringLiteral("--") + QLatin1String(option->name);
        QStringList values;
        if (attached) {
            if (option->values == 0)
                return fail(QStringLiteral("%1 non vuole un valore").arg(optionName));
            // Counts as the first value, and the loop below collects the rest: "--quote=0 30"
            // gives 0 and 30.
            values << *attached;
        }
        // Takes words until the option has its maximum, and stops early at the end or at a word
        // starting with "--". "--quote 0 30 out.png" leaves out.png positional, but "--quote 5
        // out.png" takes it as the second height. "--quote 5 --norma it-2003" stops at one value,
        // enough for fewest 1.
        while (values.size() < option->values) {
            // Looks for two dashes rather than asking isOption, so a value may start with a single
            // dash. One that starts with two must be attached with "=".
            const bool there =
                i + 1 < arguments.size() && !arguments[i + 1].startsWith(QLatin1String("--"));
            if (!there) {
                if (values.size() >= option->fewest)
                    break;
                return fail(QStringLiteral("%1 vuole dopo di sé %2")
                                .arg(optionName, QString::fromUtf8(option->missing)));
            }
            values << arguments[++i];
        }
        // Given twice, one of the two would be dropped without a word.
        if (read.options.contains(QLatin1String(option->name)))
            return fail(QStringLiteral("%1 è dato due volte: ogni opzione va data una volta sola")
                            .arg(optionName));
        // An option without values is stored with an empty list, so its key alone tells that it
        // was given.
        read.options.insert(QLatin1String(option->name), values);
    }
    return {read, {}};
}

// The whole text is built from the tables, so a new row appears in the help without a change here.
// It ends with a line break of its own.
QString usageText()
{
    QString text = QStringLiteral("Uso: ondaviva [FILE]\n"
                                  "     ondaviva COMANDO [OPZIONI]\n\n");
    text += wrapped(QStringLiteral("Ondaviva: il campo elettrico delle antenne sulle "
                                   "planimetrie. Senza un comando apre la finestra e, se è "
                                   "indicato, il FILE: un sito, una planimetria o un file "
                                   "antenna. Un comando lavora senza finestra e senza schermo."),
                    0);
    // Generic because the two tables have different lengths and are therefore different types.
    const auto list = [&text](const auto &table) {
        for (const CommandOption &option : table) {
            text += QStringLiteral("  ") + QString::fromUtf8(option.usage) + QLatin1Char('\n');
            // Indented by 6, against 2 for the usage line, which is not wrapped and must be kept
            // short in the table.
            text += wrapped(QString::fromUtf8(option.describes), 6);
        }
    };
    text += QStringLiteral("\nComandi:\n");
    list(commands);
    text += QStringLiteral("\nOpzioni:\n");
    list(modifiers);
    text += QLatin1Char('\n');
    text += wrapped(QStringLiteral("Le coordinate e le quote si scrivono con il punto decimale e "
                                   "possono essere negative (-32.5). In caso di errore il "
                                   "programma scrive una riga sullo standard error ed esce con "
                                   "2."),
                    0);
    return text;
}

} // namespace ondaviva
