/*
 * Draws the field's outlines over a site's canvas and writes the picture as a PNG. The arguments
 * are checked first, then the Qt application starts without a screen, the site is read, and the
 * map is computed and painted; nothing is written before the last step.
 */
#include "app/cli/commands.h"
#include "model/filebytes.h"
#include "surface/sitedrawing.h"

#include <QGuiApplication>

namespace ondaviva {

// --mappa: the canvas with the total field's outlines, as Campo totale paints them, for the
// field chosen: the plan's plane unless a height or the envelope is asked.
int mappaCommand(const CommandCall &call)
{
    const QStringList &rest = call.rest();
    const QString sitePath = call.site("mappa");
    if (rest.size() != 1)
        return refuse(QStringLiteral("--mappa vuole il file del sito e il file PNG da scrivere"));
    const QString out = rest.first();
    if (const std::optional<QString> problem = pictureNameProblem(out, "mappa"))
        return refuse(*problem);
    if (const std::optional<QString> problem = writesOverTheSite(out, "mappa", sitePath))
        return refuse(*problem);
    const Read<FieldChoice> choice =
        mappedField(heightOption(call.arguments), call.isSet("inviluppo"));
    if (!choice)
        return refuse(choice.error());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int argc = call.argc;
    QGuiApplication app(argc, call.argv);
    QString problem;
    const std::optional<CommandSite> read = readCommandSite(sitePath, &problem);
    if (!read)
        return refuse(problem);
    const SiteFile &file = read->file;
    // The picture comes first because its size is the one the map is computed for: the outlines
    // are then painted on that same picture, and a map of another size would not correspond to it.
    const QImage plan = read->pictures.canvasOrWhite();
    const FieldMap map = fieldChoiceMap(file.site, *choice, plan.size());
    QString reason;
    if (!writeFileWhole(out, canvasPng(fieldMapPicture(plan, map, file.levels)), &reason))
        return refuse(QStringLiteral("la mappa \"%1\" non si è potuta scrivere: %2")
                          .arg(quoted(out), reason));
    return 0;
}

} // namespace ondaviva
