#include "app/batch.h"

#include "app/commandline.h"
#include "app/createsite.h"
#include "model/calibration.h"
#include "model/compliance.h"
#include "model/field.h"
#include "model/fieldchoice.h"
#include "model/filebytes.h"
#include "model/mapcoordinates.h"
#include "model/messages.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/report.h"
#include "model/samefile.h"
#include "model/section.h"
#include "model/sitefile.h"
#include "surface/reportpage.h"
#include "surface/sitecanvas.h"
#include "surface/sitedrawing.h"
#include "workfiles/sitegeojson.h"

#include <QDir>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>

#include <array>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <functional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ondaviva {

namespace {

constexpr int badUse = 2;

void say(FILE *stream, const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

// One line, whatever the text holds: a file name may hold a line break, and no message, a
// library's least of all, may ever take two.
int refuse(const QString &why)
{
    say(stderr, QStringLiteral("ondaviva: ") + oneLine(why));
    return badUse;
}

// A name or a value from the command line as a message quotes it.
QString quoted(const QString &value)
{
    return quotedValue(QDir::toNativeSeparators(value));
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

HeightOption heightOption(const CommandArguments &arguments)
{
    if (!arguments.isSet(QStringLiteral("quota")))
        return {};
    const QString text = arguments.value(QStringLiteral("quota"));
    const std::optional<double> metres = coordinate(text);
    const ValueRange &height = rangeOf(Quantity::Height);
    if (!metres || !height.contains(*metres))
        return {std::nullopt,
                QStringLiteral("--quota vuole una quota in metri da %1 a %2, non \"%3\"")
                    .arg(height.minimumText(), height.maximumText(), quotedValue(text))};
    return {metres, {}};
}

// libpng writes its errors ("Read Error") straight to the standard error, past Qt's notes:
// held back while a site's pictures are decoded, so that the command's own line is the only one.
class StandardErrorHeld
{
public:
    StandardErrorHeld()
    {
        std::fflush(stderr);
#ifdef Q_OS_WIN
        m_saved = _dup(_fileno(stderr));
        const int nowhere = _open("NUL", _O_WRONLY);
        if (nowhere >= 0) {
            _dup2(nowhere, _fileno(stderr));
            _close(nowhere);
        }
#else
        m_saved = ::dup(STDERR_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (nowhere >= 0) {
            ::dup2(nowhere, STDERR_FILENO);
            ::close(nowhere);
        }
#endif
    }
    ~StandardErrorHeld()
    {
        std::fflush(stderr);
        if (m_saved < 0)
            return;
#ifdef Q_OS_WIN
        _dup2(m_saved, _fileno(stderr));
        _close(m_saved);
#else
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
#endif
    }
    StandardErrorHeld(const StandardErrorHeld &) = delete;
    StandardErrorHeld &operator=(const StandardErrorHeld &) = delete;

private:
    int m_saved = -1;
};

// A site as every command reads it: the file, and its canvas and plan decoded.
struct CommandSite
{
    SiteFile file;
    SiteCanvasRead pictures;
};

// The site file at `path`, or the line that refuses it: the window's refusals, a canvas or a
// plan that does not decode included, so that no command works on a site the window refuses.
std::optional<CommandSite> readCommandSite(const QString &path, QString *problem)
{
    Read<SiteFile> read = readSiteFile(path);
    if (!read) {
        *problem = read.error();
        return std::nullopt;
    }
    CommandSite site{std::move(*read), {}};
    {
        const StandardErrorHeld held;
        site.pictures = siteCanvas(site.file, path);
    }
    if (!site.pictures.error.isEmpty()) {
        *problem = site.pictures.error;
        return std::nullopt;
    }
    return site;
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
                          .arg(quotedValue(position[0]), quotedValue(position[1])));
    if (!height.problem.isEmpty())
        return refuse(height.problem);
    QString problem;
    std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    const SiteFile &file = read->file;
    VerificationPoint point(*x, *y);
    // In metres from the reference point, as the panel measures distances: pixels from there.
    if (metres) {
        if (!file.calibration || file.calibration->refX == 0 || !isCalibrated(file.metresPerPixel))
            return refuse(QStringLiteral("il sito non ha un punto di riferimento su una "
                                         "planimetria calibrata: --metri non si può usare"));
        point.at = QPointF(file.calibration->refX, file.calibration->refY) +
                   metresToPixels(point.at, file.metresPerPixel);
    }
    point.height = height.metres;
    // The total a verification point there would have: the one rule of every table.
    Site site = std::move(read->file.site);
    site.verificationPoints = {point};
    say(stdout, QString::number(totalFieldsAtPoints(site).front(), 'f', 3));
    return 0;
}

// Why `out` may not be written: a name that does not end in one of `suffixes`, or no regular
// file (outputNameProblem()). Asked before the site is read, so that a refused command writes
// nothing.
std::optional<QString> outputProblem(const QString &out, const char *what,
                                     const QStringList &suffixes)
{
    const std::optional<QString> problem = outputNameProblem(out, suffixes);
    if (!problem)
        return std::nullopt;
    return QStringLiteral("la %1 \"%2\" non si è scritta: %3")
        .arg(QString::fromLatin1(what), quoted(out), *problem);
}

// A picture written from the command line is a PNG, and its name says so.
std::optional<QString> pictureNameProblem(const QString &out, const char *what)
{
    return outputProblem(out, what, {QStringLiteral(".png")});
}

// Why a command may not write `out`: it is the site file it reads, under whatever name. Asked
// before the site is read, so that a refused command writes nothing.
std::optional<QString> writesOverTheSite(const QString &out, const char *what,
                                         const QString &sitePath)
{
    if (!inputWrittenOver(out, {sitePath}))
        return std::nullopt;
    return QStringLiteral("la %1 \"%2\" non si è scritta: è il file del sito stesso, \"%3\", che "
                          "andrebbe perso")
        .arg(QString::fromLatin1(what), quoted(out), quoted(sitePath));
}

// --sezione: the section's picture, and the mapping of its pixels as JSON.
int writeSection(int argc, char *argv[], const QString &sitePath, const QStringList &rest,
                 const CommandArguments &arguments)
{
    if (rest.size() != 5)
        return refuse(QStringLiteral("--sezione vuole il file del sito, X1 Y1 X2 Y2 in pixel e il "
                                     "file PNG da scrivere"));
    std::array<double, 4> ends{};
    for (std::size_t i = 0; i < ends.size(); ++i) {
        const std::optional<double> value = coordinate(rest[qsizetype(i)]);
        if (!value)
            return refuse(QStringLiteral("la coordinata \"%1\" non è un numero")
                              .arg(quotedValue(rest[qsizetype(i)])));
        ends[i] = *value;
    }
    const QString out = rest[4];
    if (const std::optional<QString> problem = pictureNameProblem(out, "sezione"))
        return refuse(*problem);
    if (const std::optional<QString> problem = writesOverTheSite(out, "sezione", sitePath))
        return refuse(*problem);
    // Without --quote, the range the window offers.
    double zMin = defaultSectionZMin;
    double zMax = defaultSectionZMax;
    if (arguments.isSet(QStringLiteral("quote"))) {
        // --quote takes one value for the heights of a new site, two for a section.
        if (arguments.options.value(QStringLiteral("quote")).size() != 2)
            return refuse(QStringLiteral("--quote vuole dopo di sé le quote ZMIN e ZMAX in metri"));
        const QString lowText = arguments.value(QStringLiteral("quote"), 0);
        const QString highText = arguments.value(QStringLiteral("quote"), 1);
        const std::optional<double> low = coordinate(lowText);
        const std::optional<double> high = coordinate(highText);
        if (!low || !high)
            return refuse(QStringLiteral("--quote vuole due quote in metri, ZMIN e ZMAX, non "
                                         "\"%1 %2\"")
                              .arg(quotedValue(lowText), quotedValue(highText)));
        zMin = *low;
        zMax = *high;
    }
    const QPointF a(ends[0], ends[1]);
    const QPointF b(ends[2], ends[3]);
    if (const std::optional<QString> problem = sectionProblem(a, b, zMin, zMax))
        return refuse(*problem);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    const SiteFile &file = read->file;
    // The picture the window shows and the report prints of the same section.
    const SiteSection section{a, b, zMin, zMax};
    const SectionGeometry geometry = sectionGeometry(section, file.metresPerPixel);
    const QImage picture = sectionPicture(file.site, section, file.metresPerPixel, file.levels);
    QString reason;
    if (!writeFileWhole(out, canvasPng(picture), &reason))
        return refuse(QStringLiteral("la sezione \"%1\" non si è potuta scrivere: %2")
                          .arg(quoted(out), reason));
    const QJsonObject mapping{{QLatin1String("originX"), geometry.originX},
                              {QLatin1String("originY"), geometry.originY},
                              {QLatin1String("metresPerPixel"), geometry.metresPerPixel}};
    say(stdout, QString::fromUtf8(QJsonDocument(mapping).toJson(QJsonDocument::Compact)));
    return 0;
}

// The field --mappa and --geojson draw: the plan's plane, the height asked or the envelope.
Read<FieldChoice> mappedField(const HeightOption &height, bool envelope)
{
    if (!height.problem.isEmpty())
        return Read<FieldChoice>::failed(height.problem);
    if (height.metres && envelope)
        return Read<FieldChoice>::failed(QStringLiteral("--quota e --inviluppo non vanno insieme"));
    return askedFieldChoice(height.metres, envelope);
}

// --mappa: the canvas with the total field's outlines, as Campo totale paints them, for the
// field chosen: the plan's plane unless a height or the envelope is asked.
int writeMap(int argc, char *argv[], const QString &sitePath, const QStringList &rest,
             const HeightOption &height, bool envelope)
{
    if (rest.size() != 1)
        return refuse(QStringLiteral("--mappa vuole il file del sito e il file PNG da scrivere"));
    const QString out = rest.first();
    if (const std::optional<QString> problem = pictureNameProblem(out, "mappa"))
        return refuse(*problem);
    if (const std::optional<QString> problem = writesOverTheSite(out, "mappa", sitePath))
        return refuse(*problem);
    const Read<FieldChoice> choice = mappedField(height, envelope);
    if (!choice)
        return refuse(choice.error());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    const SiteFile &file = read->file;
    const QImage plan = read->pictures.canvasOrWhite();
    const FieldMap map = fieldChoiceMap(file.site, *choice, plan.size());
    QString reason;
    if (!writeFileWhole(out, canvasPng(fieldMapPicture(plan, map, file.levels)), &reason))
        return refuse(QStringLiteral("la mappa \"%1\" non si è potuta scrivere: %2")
                          .arg(quoted(out), reason));
    return 0;
}

// --geojson: the site on the map for GIS software, with the outlines of the field chosen as
// --mappa chooses it.
int writeGeoJson(int argc, char *argv[], const QString &sitePath, const QStringList &rest,
                 const HeightOption &height, bool envelope)
{
    if (rest.size() != 1)
        return refuse(QStringLiteral("--geojson vuole il file del sito e il file GeoJSON da "
                                     "scrivere"));
    const QString out = rest.first();
    if (const std::optional<QString> problem = outputProblem(
            out, "mappa GeoJSON", {QStringLiteral(".geojson"), QStringLiteral(".json")}))
        return refuse(*problem);
    if (const std::optional<QString> problem = writesOverTheSite(out, "mappa GeoJSON", sitePath))
        return refuse(*problem);
    const Read<FieldChoice> choice = mappedField(height, envelope);
    if (!choice)
        return refuse(choice.error());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    const Read<QByteArray> text = siteGeoJson(read->file, *choice);
    if (!text)
        return refuse(text.error());
    QString reason;
    if (!writeFileWhole(out, *text, &reason))
        return refuse(QStringLiteral("la mappa GeoJSON \"%1\" non si è potuta scrivere: %2")
                          .arg(quoted(out), reason));
    return 0;
}

// Exit 0 when every point complies, 1 when one does not, 2 when the site cannot be verified.
int verify(const QString &sitePath, const QStringList &rest)
{
    if (!rest.isEmpty())
        return refuse(QStringLiteral("--verifica vuole solo il file del sito"));
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    const Site &site = read->file.site;
    if (const std::optional<QString> unverifiable = unverifiableProblem(site))
        return refuse(*unverifiable);
    std::optional<SiteCoordinates> coordinates;
    if (const std::optional<Georeference> &georeference = read->file.georeference) {
        Read<SiteCoordinates> placed =
            siteCoordinates(site, *georeference, read->file.metresPerPixel);
        if (!placed)
            return refuse(placed.error());
        coordinates = std::move(*placed);
    }
    const SiteVerification verification = verifySite(site, read->file.norm);
    say(stdout, QString::fromUtf8(verificationJson(site, verification, coordinates)));
    return verification.complies ? 0 : 1;
}

// A site that cannot be verified is still reported (the report says why it holds no verdict),
// and the line on standard error says it to the script that asked.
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
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    QString error;
    if (!writeSiteReport(rest.first(), read->file, sitePath, &error))
        return refuse(error);
    if (const std::optional<QString> unverifiable = unverifiableProblem(read->file.site))
        refuse(QStringLiteral("la relazione \"%1\" è scritta, ma senza la verifica dei limiti. %2")
                   .arg(quoted(rest.first()), *unverifiable));
    return 0;
}

// The commands' contract is one line of their own on standard error: Qt's notes (a runtime
// folder not set, a font not found) are not for the user of a script.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// The options that build a site, given without --crea-sito.
std::optional<QString> siteBuildingOption(const CommandArguments &arguments)
{
    for (const char *name : {"planimetria", "crs", "controllo", "scala", "dpi", "sorgenti", "punti",
                             "edifici", "altezza", "piani", "nome", "norma"})
        if (arguments.isSet(QLatin1String(name)))
            return QStringLiteral("--%1 va con --crea-sito").arg(QLatin1String(name));
    return std::nullopt;
}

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
    const auto isSet = [&arguments](const char *name) {
        return arguments.isSet(QLatin1String(name));
    };
    const auto value = [&arguments](const char *name) {
        return arguments.value(QLatin1String(name));
    };
    const QStringList &rest = arguments.positional;
    if (isSet("help")) {
        std::fputs(qPrintable(usageText()), stdout);
        std::fflush(stdout);
        request.exitCode = 0;
    } else if (isSet("version")) {
        say(stdout, QStringLiteral("ondaviva %1").arg(QStringLiteral(ONDAVIVA_VERSION)));
        request.exitCode = 0;
    } else if (int(isSet("campo")) + int(isSet("relazione")) + int(isSet("verifica")) +
                   int(isSet("mappa")) + int(isSet("sezione")) + int(isSet("geojson")) +
                   int(isSet("crea-sito")) >
               1) {
        request.exitCode = refuse(QStringLiteral("--campo, --relazione, --verifica, --mappa, "
                                                 "--geojson, --sezione e --crea-sito non vanno "
                                                 "insieme"));
    } else if (isSet("quote") && !isSet("sezione") && !isSet("crea-sito")) {
        request.exitCode = refuse(QStringLiteral("--quote va con --sezione o --crea-sito"));
    } else if (isSet("crea-sito")) {
        request.exitCode = quietly([&] {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication app(argc, argv);
            std::optional<QString> problem;
            QString note;
            {
                // Pictures and PDFs are decoded here too.
                const StandardErrorHeld held;
                problem = createSite(arguments, &note);
            }
            if (problem)
                return refuse(*problem);
            if (!note.isEmpty())
                say(stderr, QStringLiteral("ondaviva: ") + oneLine(note));
            return 0;
        });
    } else if (const std::optional<QString> lonely = siteBuildingOption(arguments)) {
        request.exitCode = refuse(*lonely);
    } else if (isSet("sezione")) {
        request.exitCode =
            quietly([&] { return writeSection(argc, argv, value("sezione"), rest, arguments); });
    } else if ((isSet("quota") && !isSet("campo") && !isSet("mappa") && !isSet("geojson")) ||
               (isSet("metri") && !isSet("campo")) ||
               (isSet("inviluppo") && !isSet("mappa") && !isSet("geojson"))) {
        request.exitCode = refuse(QStringLiteral("--quota va con --campo, --mappa o --geojson, "
                                                 "--metri con --campo, --inviluppo con --mappa o "
                                                 "--geojson"));
    } else if (isSet("geojson")) {
        request.exitCode = quietly([&] {
            return writeGeoJson(argc, argv, value("geojson"), rest, heightOption(arguments),
                                isSet("inviluppo"));
        });
    } else if (isSet("mappa")) {
        request.exitCode = quietly([&] {
            return writeMap(argc, argv, value("mappa"), rest, heightOption(arguments),
                            isSet("inviluppo"));
        });
    } else if (isSet("verifica")) {
        request.exitCode = quietly([&] { return verify(value("verifica"), rest); });
    } else if (isSet("campo")) {
        request.exitCode = quietly([&] {
            return printField(value("campo"), rest, heightOption(arguments), isSet("metri"));
        });
    } else if (isSet("relazione")) {
        request.exitCode =
            quietly([&] { return writeReport(argc, argv, value("relazione"), rest); });
    } else if (rest.size() > 1) {
        request.exitCode = refuse(QStringLiteral("si può aprire un solo file alla volta"));
    } else if (rest.size() == 1) {
        request.fileToOpen = rest.first();
    }
    return request;
}

} // namespace ondaviva
