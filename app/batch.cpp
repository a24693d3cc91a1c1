#include "batch.h"

#include "calibration.h"
#include "compliance.h"
#include "field.h"
#include "filebytes.h"
#include "numbers.h"
#include "report.h"
#include "reportpage.h"
#include "section.h"
#include "sitecanvas.h"
#include "sitedrawing.h"
#include "sitefile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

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

// The height asked with --quota, when it was: a usable height, else the line that refuses it.
struct HeightOption
{
    std::optional<double> metres;
    QString problem;
};

HeightOption heightOption(const QCommandLineParser &parser, const QCommandLineOption &option)
{
    if (!parser.isSet(option))
        return {};
    const std::optional<double> metres = coordinate(parser.value(option));
    if (!metres || !usableHeight(*metres))
        return {std::nullopt,
                QStringLiteral("--quota vuole una quota in metri da 0 a %1, non \"%2\"")
                    .arg(plainNumber(maxHeightMetres), parser.value(option))};
    return {metres, {}};
}

int printField(const QString &sitePath, const QStringList &position, const HeightOption &height,
               bool metres)
{
    if (position.size() != 2)
        return refuse(QStringLiteral("--campo vuole il file del sito e le coordinate X Y in "
                                     "pixel"));
    const std::optional<double> x = coordinate(position[0]);
    const std::optional<double> y = coordinate(position[1]);
    if (!x || !y)
        return refuse(QStringLiteral("le coordinate \"%1 %2\" non sono numeri")
                          .arg(position[0], position[1]));
    if (!height.problem.isEmpty())
        return refuse(height.problem);
    const SiteFileReadResult read = readSiteFile(sitePath);
    if (!read.file)
        return refuse(read.error);
    const SiteFile &file = *read.file;
    QPointF at(*x, *y);
    // In metres from the reference point, as the panel measures distances: pixels from there.
    if (metres) {
        if (!file.calibration || file.calibration->refX == 0 || !isCalibrated(file.metresPerPixel))
            return refuse(QStringLiteral("il sito non ha un punto di riferimento su una "
                                         "planimetria calibrata: --metri non si può usare"));
        at = QPointF(file.calibration->refX, file.calibration->refY) +
             at / double(file.metresPerPixel);
    }
    const std::vector<SourceOutline> outlines =
        height.metres ? unitOutlinesAt(file.site, *height.metres) : unitOutlines(file.site);
    say(stdout, QString::number(totalFieldAt(outlines, at), 'f', 3));
    return 0;
}

// A picture written from the command line is a PNG, and its name says so.
std::optional<QString> pictureNameProblem(const QString &out, const char *what)
{
    if (out.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        return std::nullopt;
    return QStringLiteral("la %1 \"%2\" non si è scritta: il nome del file deve finire in .png")
        .arg(QString::fromLatin1(what), QDir::toNativeSeparators(out));
}

// --sezione: the section's picture, and the mapping of its pixels as JSON.
int writeSection(int argc, char *argv[], const QString &sitePath, const QStringList &rest,
                 const QCommandLineParser &parser, const QCommandLineOption &range)
{
    const bool ranged = parser.isSet(range);
    if (rest.size() != (ranged ? 6 : 5))
        return refuse(QStringLiteral("--sezione vuole il file del sito, X1 Y1 X2 Y2 in pixel e il "
                                     "file PNG da scrivere; --quote vuole ZMIN e ZMAX"));
    std::array<double, 4> ends{};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::optional<double> value = coordinate(rest[qsizetype(i)]);
        if (!value)
            return refuse(
                QStringLiteral("la coordinata \"%1\" non è un numero").arg(rest[qsizetype(i)]));
        ends[i] = *value;
    }
    const QString out = rest[4];
    if (const std::optional<QString> problem = pictureNameProblem(out, "sezione"))
        return refuse(*problem);
    double zMin = 0.0;
    double zMax = 30.0;
    if (ranged) {
        const std::optional<double> low = coordinate(parser.value(range));
        const std::optional<double> high = coordinate(rest[5]);
        if (!low || !high)
            return refuse(QStringLiteral("--quote vuole due quote in metri, ZMIN e ZMAX"));
        zMin = *low;
        zMax = *high;
    }
    const QPointF a(ends[0], ends[1]);
    const QPointF b(ends[2], ends[3]);
    if (const std::optional<QString> problem = sectionProblem(a, b, zMin, zMax))
        return refuse(*problem);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const SiteFileReadResult read = readSiteFile(sitePath);
    if (!read.file)
        return refuse(read.error);
    const SiteFile &file = *read.file;
    const SectionGeometry geometry = sectionGeometry(a, b, file.metresPerPixel, zMin, zMax);
    const QImage picture =
        sectionPicture(file.site, geometry, sectionMap(file.site, geometry), file.levels);
    QString reason;
    if (!writeFileWhole(out, canvasPng(picture), &reason))
        return refuse(QStringLiteral("la sezione \"%1\" non si è potuta scrivere: %2")
                          .arg(QDir::toNativeSeparators(out), reason));
    const QJsonObject mapping{{QLatin1String("originX"), geometry.originX},
                              {QLatin1String("originY"), geometry.originY},
                              {QLatin1String("metresPerPixel"), geometry.metresPerPixel}};
    say(stdout, QString::fromUtf8(QJsonDocument(mapping).toJson(QJsonDocument::Compact)));
    return 0;
}

// --mappa: the canvas with the total field's outlines, as Campo totale paints them.
int writeMap(int argc, char *argv[], const QString &sitePath, const QStringList &rest,
             const HeightOption &height, bool envelope)
{
    if (rest.size() != 1)
        return refuse(QStringLiteral("--mappa vuole il file del sito e il file PNG da scrivere"));
    const QString out = rest.first();
    if (const std::optional<QString> problem = pictureNameProblem(out, "mappa"))
        return refuse(*problem);
    if (!height.problem.isEmpty())
        return refuse(height.problem);
    if (height.metres && envelope)
        return refuse(QStringLiteral("--quota e --inviluppo non vanno insieme"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const SiteFileReadResult read = readSiteFile(sitePath);
    if (!read.file)
        return refuse(read.error);
    const SiteFile &file = *read.file;
    const SiteCanvasRead canvas = siteCanvas(file, sitePath);
    if (!canvas.error.isEmpty())
        return refuse(canvas.error);
    const QImage plan = canvas.canvasOrWhite();
    const FieldMap map =
        envelope ? envelopeMap(file.site, plan.size())
                 : totalFieldMap(height.metres ? unitOutlinesAt(file.site, *height.metres)
                                               : unitOutlines(file.site),
                                 plan.size());
    QString reason;
    if (!writeFileWhole(out, canvasPng(fieldMapPicture(plan, map, file.levels)), &reason))
        return refuse(QStringLiteral("la mappa \"%1\" non si è potuta scrivere: %2")
                          .arg(QDir::toNativeSeparators(out), reason));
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

// A command run with Qt's notes held back; its exit code.
int quietly(const std::function<int()> &command)
{
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    const int code = command();
    qInstallMessageHandler(previous);
    return code;
}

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
    const QCommandLineOption map(
        QStringLiteral("mappa"),
        QStringLiteral("Scrive in un file PNG il disegno del sito con le linee del campo totale "
                       "ai livelli del sito (al piano, a --quota o l'--inviluppo)."),
        QStringLiteral("sito"));
    const QCommandLineOption atHeight(
        QStringLiteral("quota"),
        QStringLiteral("Con --campo e --mappa: il campo alla quota indicata, in metri."),
        QStringLiteral("metri"));
    const QCommandLineOption inMetres(
        QStringLiteral("metri"),
        QStringLiteral("Con --campo: X e Y in metri dal punto di riferimento."));
    const QCommandLineOption envelope(
        QStringLiteral("inviluppo"),
        QStringLiteral("Con --mappa: il campo più alto fra il piano e le quote di valutazione."));
    const QCommandLineOption section(
        QStringLiteral("sezione"),
        QStringLiteral("Scrive in un file PNG la sezione verticale del sito da X1 Y1 a X2 Y2 "
                       "(pixel) e le corrispondenze dei suoi pixel in JSON."),
        QStringLiteral("sito"));
    const QCommandLineOption range(
        QStringLiteral("quote"),
        QStringLiteral("Con --sezione: le quote da ZMIN (qui) a ZMAX (dopo), 0 e 30 m se manca."),
        QStringLiteral("zmin"));
    parser.addOptions({help, version, field, report, verification, map, atHeight, inMetres,
                       envelope, section, range});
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
                   int(parser.isSet(verification)) + int(parser.isSet(map)) +
                   int(parser.isSet(section)) >
               1) {
        request.exitCode = refuse(QStringLiteral("--campo, --relazione, --verifica, --mappa e "
                                                 "--sezione non vanno insieme"));
    } else if (parser.isSet(range) && !parser.isSet(section)) {
        request.exitCode = refuse(QStringLiteral("--quote va con --sezione"));
    } else if (parser.isSet(section)) {
        request.exitCode = quietly(
            [&] { return writeSection(argc, argv, parser.value(section), rest, parser, range); });
    } else if ((parser.isSet(atHeight) && !parser.isSet(field) && !parser.isSet(map)) ||
               (parser.isSet(inMetres) && !parser.isSet(field)) ||
               (parser.isSet(envelope) && !parser.isSet(map))) {
        request.exitCode = refuse(QStringLiteral("--quota va con --campo o --mappa, --metri con "
                                                 "--campo, --inviluppo con --mappa"));
    } else if (parser.isSet(map)) {
        request.exitCode = quietly([&] {
            return writeMap(argc, argv, parser.value(map), rest, heightOption(parser, atHeight),
                            parser.isSet(envelope));
        });
    } else if (parser.isSet(verification)) {
        request.exitCode = quietly([&] { return verify(parser.value(verification), rest); });
    } else if (parser.isSet(field)) {
        request.exitCode = quietly([&] {
            return printField(parser.value(field), rest, heightOption(parser, atHeight),
                              parser.isSet(inMetres));
        });
    } else if (parser.isSet(report)) {
        request.exitCode =
            quietly([&] { return writeReport(argc, argv, parser.value(report), rest); });
    } else if (rest.size() > 1) {
        request.exitCode = refuse(QStringLiteral("si può aprire un solo file alla volta"));
    } else if (rest.size() == 1) {
        request.fileToOpen = rest.first();
    }
    return request;
}

} // namespace ondaviva
