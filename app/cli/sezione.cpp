/*
 * Draws the vertical section between two canvas points to a PNG and prints how its pixels map to
 * the section's coordinates. The arguments are checked in full first, then the Qt application is
 * made, the site read, the picture written and the mapping printed. A refusal at any step ends the
 * command, so the JSON on standard output means that the picture is on disk.
 */
#include "app/cli/commands.h"
#include "model/filebytes.h"
#include "model/messages.h"
#include "model/section.h"
#include "surface/sitedrawing.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>

#include <array>

namespace ondaviva {

// --sezione: the section's picture, and the mapping of its pixels as JSON.
int sezioneCommand(const CommandCall &call)
{
    const QStringList &rest = call.rest();
    const QString sitePath = call.site("sezione");
    const CommandArguments &arguments = call.arguments;
    // The site is the option's own value, so five are left: four coordinates and the file name.
    if (rest.size() != 5)
        return refuse(QStringLiteral("--sezione vuole il file del sito, X1 Y1 X2 Y2 in pixel e il "
                                     "file PNG da scrivere"));
    // Kept in the order typed: "10 20 110 20" becomes a = (10, 20) and b = (110, 20).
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
    // The parser lets --quote through with one value, so the count has to be checked here:
    // "--quote 5" is refused, "--quote 0 12" gives zMin 0 and zMax 12.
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
    // Asked once the heights are final, so the default range goes through the same check as a
    // typed one.
    if (const std::optional<QString> problem = sectionProblem(a, b, zMin, zMax))
        return refuse(*problem);
    // Qt picks its platform plugin while QGuiApplication is being constructed, so the variable
    // must be set before that.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps a reference to argc and may change it, so it gets a local copy
    // declared before it, which outlives it.
    int argc = call.argc;
    QGuiApplication app(argc, call.argv);
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    const SiteFile &file = read->file;
    // The picture the window shows and the report prints of the same section.
    const SiteSection section{a, b, zMin, zMax};
    // Geometry and picture are made from the same section and the same metresPerPixel; change one
    // without the other and the printed mapping no longer fits the pixels.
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

} // namespace ondaviva
