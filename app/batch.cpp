#include "batch.h"

#include "compliance.h"
#include "field.h"
#include "report.h"
#include "reportpage.h"
#include "sitefile.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QLocale>
#include <QStringList>

#include <cmath>
#include <cstdio>

namespace ondaviva {

namespace {

constexpr int badUse = 2;

void say(FILE *stream, const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

int refuse(const QString &why)
{
    say(stderr, QStringLiteral("ondaviva: ") + why);
    return badUse;
}

std::optional<double> coordinate(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

int printField(const QString &sitePath, const QStringList &position)
{
    if (position.size() != 2)
        return refuse(QStringLiteral("--campo vuole il file del sito e le coordinate X Y in "
                                     "pixel"));
    const std::optional<double> x = coordinate(position[0]);
    const std::optional<double> y = coordinate(position[1]);
    if (!x || !y)
        return refuse(QStringLiteral("le coordinate \"%1 %2\" non sono numeri")
                          .arg(position[0], position[1]));
    const SiteFileReadResult read = readSiteFile(sitePath);
    if (!read.file)
        return refuse(read.error);
    const std::vector<SourceOutline> outlines = unitOutlines(read.file->site);
    say(stdout, QString::number(totalFieldAt(outlines, QPointF(*x, *y)), 'f', 3));
    return 0;
}

// Exit 0 when every point complies, 1 when one does not, 2 when the site cannot be verified.
int verify(const QString &sitePath, const QStringList &rest)
{
    if (!rest.isEmpty())
        return refuse(QStringLiteral("--verifica vuole solo il file del sito"));
    const SiteFileReadResult read = readSiteFile(sitePath);
    if (!read.file)
        return refuse(read.error);
    const Site &site = read.file->site;
    if (const std::optional<QString> problem = unverifiableProblem(site))
        return refuse(*problem);
    const SiteVerification verification = verifySite(site, read.file->norm);
    say(stdout, QString::fromUtf8(verificationJson(site, verification)));
    return verification.complies ? 0 : 1;
}

int writeReport(int argc, char *argv[], const QString &sitePath, const QStringList &rest)
{
    if (rest.size() != 1)
        return refuse(QStringLiteral("--relazione vuole il file del sito e il file PDF da "
                                     "scrivere"));
    // Checked before anything is read: a wrong name must not even touch the site file.
    if (const std::optional<QString> problem = reportPathProblem(rest.first(), sitePath))
        return refuse(*problem);
    // A report needs fonts, not a screen: whatever platform the environment names.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const SiteFileReadResult read = readSiteFile(sitePath);
    if (!read.file)
        return refuse(read.error);
    QString error;
    if (!writeSiteReport(rest.first(), *read.file, sitePath, &error))
        return refuse(error);
    return 0;
}

} // namespace

namespace {

// The commands' contract is one line of their own on standard error: Qt's notes (a runtime
// folder not set, a font not found) are not for the user of a script.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

} // namespace

StartRequest runCommandLine(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ondaviva: il campo elettrico delle antenne sulle planimetrie."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Mostra questo aiuto."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Mostra la versione."));
    const QCommandLineOption field(
        QStringLiteral("campo"),
        QStringLiteral("Scrive il campo totale del sito nel punto X Y (pixel), in V/m."),
        QStringLiteral("sito"));
    const QCommandLineOption report(
        QStringLiteral("relazione"),
        QStringLiteral("Scrive la relazione PDF del sito nel file indicato dopo il sito."),
        QStringLiteral("sito"));
    const QCommandLineOption verification(
        QStringLiteral("verifica"),
        QStringLiteral("Verifica i limiti nei punti di verifica del sito e scrive il risultato "
                       "in JSON (uscita 0: tutti conformi, 1: almeno uno no)."),
        QStringLiteral("sito"));
    parser.addOptions({help, version, field, report, verification});
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("Un sito, una planimetria o un file antenna da "
                                                "aprire all'avvio."),
                                 QStringLiteral("[file]"));

    StartRequest request;
    if (!parser.parse(arguments)) {
        request.exitCode = refuse(parser.errorText());
        return request;
    }
    const QStringList rest = parser.positionalArguments();
    if (parser.isSet(help)) {
        // Without an application object the parser knows no program name.
        say(stdout, parser.helpText().replace(QStringLiteral("<executable_name>"),
                                              QStringLiteral("ondaviva")));
        request.exitCode = 0;
    } else if (parser.isSet(version)) {
        say(stdout, QStringLiteral("ondaviva %1").arg(QStringLiteral(ONDAVIVA_VERSION)));
        request.exitCode = 0;
    } else if (int(parser.isSet(field)) + int(parser.isSet(report)) +
                   int(parser.isSet(verification)) >
               1) {
        request.exitCode =
            refuse(QStringLiteral("--campo, --relazione e --verifica non vanno insieme"));
    } else if (parser.isSet(verification)) {
        const QtMessageHandler previous = qInstallMessageHandler(quiet);
        request.exitCode = verify(parser.value(verification), rest);
        qInstallMessageHandler(previous);
    } else if (parser.isSet(field)) {
        const QtMessageHandler previous = qInstallMessageHandler(quiet);
        request.exitCode = printField(parser.value(field), rest);
        qInstallMessageHandler(previous);
    } else if (parser.isSet(report)) {
        const QtMessageHandler previous = qInstallMessageHandler(quiet);
        request.exitCode = writeReport(argc, argv, parser.value(report), rest);
        qInstallMessageHandler(previous);
    } else if (rest.size() > 1) {
        request.exitCode = refuse(QStringLiteral("si può aprire un solo file alla volta"));
    } else if (rest.size() == 1) {
        request.fileToOpen = rest.first();
    }
    return request;
}

} // namespace ondaviva
