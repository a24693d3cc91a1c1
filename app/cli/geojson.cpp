/*
 * Writes a site as GeoJSON, going from the cheap checks to the costly work: the arguments and the
 * names, the field, the site itself, and the output last. Each stage returns its own refusal, so a
 * failure before the write leaves the output file as it was.
 */
#include "app/cli/commands.h"
#include "model/filebytes.h"
#include "workfiles/sitegeojson.h"

#include <QGuiApplication>

namespace ondaviva {

// --geojson: the site on the map for GIS software, with the outlines of the field chosen as
// --mappa chooses it.
int geojsonCommand(const CommandCall &call)
{
    const QStringList &rest = call.rest();
    const QString sitePath = call.site("geojson");
    if (rest.size() != 1)
        return refuse(QStringLiteral("--geojson vuole il file del sito e il file GeoJSON da "
                                     "scrivere"));
    const QString out = rest.first();
    if (const std::optional<QString> problem = outputProblem(
            out, "mappa GeoJSON", {QStringLiteral(".geojson"), QStringLiteral(".json")}))
        return refuse(*problem);
    if (const std::optional<QString> problem = writesOverTheSite(out, "mappa GeoJSON", sitePath))
        return refuse(*problem);
    const Read<FieldChoice> choice =
        mappedField(heightOption(call.arguments), call.isSet("inviluppo"));
    if (!choice)
        return refuse(choice.error());
    // Qt picks its platform while the application is constructed, so the variable has to be set
    // first. argc is a local copy because QGuiApplication keeps a reference to it and may change
    // it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = call.argc;
    QGuiApplication app(argc, call.argv);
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

} // namespace ondaviva
