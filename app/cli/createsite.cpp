/*
 * Builds a site from command line options by editing a Document on an in-memory canvas, and saves
 * it only once the steps have succeeded. createSite() first reads the options that need no
 * document, then opens the plan, calibrates it or places it on the map, imports tables and
 * buildings, and sets the heights; each step works on what the earlier ones left. A step returns
 * nothing when it went well, or else the line that refuses the command, which createSite() hands
 * back at once. Remarks that do not stop the work travel apart, through `note`.
 */
#include "app/cli/createsite.h"

#include "app/cli/options.h"
#include "model/buildingimport.h"
#include "model/calibration.h"
#include "model/compliance.h"
#include "model/filebytes.h"
#include "model/georeference.h"
#include "model/mapprojection.h"
#include "model/messages.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/samefile.h"
#include "model/sitefile.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "work/document.h"
#include "work/planedits.h"
#include "work/siteimport.h"
#include "workfiles/gisreader.h"
#include "workfiles/planformats.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QPalette>

#include <cmath>
#include <utility>

namespace ondaviva {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// Numbers on the command line are written with a decimal point, whatever the locale.
std::optional<double> number(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // An infinity or a NaN that parses is turned away too, so callers only have a range left to
    // check.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// The heights of --quote, "H1;H2;...", each a usable height.
Read<std::vector<double>> heightsOption(const QString &text)
{
    std::vector<double> heights;
    // Empty parts are skipped: "3;;7.5" gives two heights, 3 and 7.5, and a text of semicolons
    // alone gives none, without an error. The count is checked on these parts before one of them
    // is read as a number.
    const QStringList parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (parts.size() > maxEvaluationHeights)
        return Read<std::vector<double>>::failed(QStringLiteral("--quote: %1 quote, al massimo %2")
                                                     .arg(parts.size())
                                                     .arg(maxEvaluationHeights));
    const ValueRange &range = rangeOf(Quantity::Height);
    for (const QString &part : parts) {
        const std::optional<double> metres = number(part);
        if (!metres || !usableHeight(*metres))
            return Read<std::vector<double>>::failed(
                QStringLiteral("--quote: \"%1\" non è una quota in metri da %2 a %3")
                    .arg(quotedValue(part.trimmed()), range.minimumText(), range.maximumText()));
        heights.push_back(*metres);
    }
    return heights;
}

// The plan opened as Apri planimetria opens it, a PDF at its first page, a picture larger
// than the canvas scaled to fit as when the question is answered Sì. A GeoTIFF whose place
// cannot be taken opens without it, as in the window, and `note` gets the window's warning.
std::optional<QString> openPlanOption(Document &document, const QString &path, QString *note)
{
    const Read<PlanShown> opened = openPlan(document, path, PlanChoices{0, true});
    if (!opened)
        return QStringLiteral("--planimetria: ") + opened.error();
    // A plan that opens without its place is still a success: the warning goes to the note and the
    // command carries on.
    if (const std::optional<QString> warning = opened->unplacedText())
        *note = QStringLiteral("--planimetria: ") + *warning;
    return std::nullopt;
}

std::optional<QString> calibrateFromScaleOption(Document &document,
                                                const CommandArguments &arguments)
{
    const std::optional<double> scale = number(arguments.value(QStringLiteral("scala")));
    const std::optional<double> dpi = number(arguments.value(QStringLiteral("dpi")));
    if (!scale || !usableDrawingScale(*scale))
        return QStringLiteral("--scala vuole il denominatore della scala del disegno, %1")
            .arg(drawingScaleRangeText());
    if (!dpi || !usableDrawingDpi(*dpi))
        return QStringLiteral("--dpi vuole i pixel per pollice della planimetria, %1")
            .arg(drawingDpiRangeText());
    // Each value can be in its own range while the scale they give together is not. At 1:1000 and
    // 254 dpi a pixel is 0.1 mm of paper, so 0.1 m on the ground.
    if (!calibrateFromScale(document, DrawingScale{*scale, *dpi}))
        return QStringLiteral(
            "--scala e --dpi danno una scala fuori dai limiti della calibrazione");
    return std::nullopt;
}

// Georeferences and calibrates the plan from two canvas points and their map coordinates. The
// order of the checks matters: the projection is built from a code already accepted, and the
// points from numbers already parsed.
std::optional<QString> placeOnMapOption(Document &document, const CommandArguments &arguments)
{
    const QString crs = arguments.isSet(QStringLiteral("crs"))
                            ? arguments.value(QStringLiteral("crs")).trimmed()
                            : QString::fromLatin1(defaultCrs);
    if (const std::optional<QString> problem = crsProblem(crs))
        return QStringLiteral("--crs: ") + *problem;
    // The indices used below run up to 7, so exactly eight values are a precondition, which the
    // option table states for --controllo.
    const QStringList values = arguments.options.value(QStringLiteral("controllo"));
    std::vector<double> numbers;
    for (const QString &value : values) {
        const std::optional<double> n = number(value);
        if (!n)
            return QStringLiteral("--controllo vuole otto numeri, X1 Y1 E1 N1 X2 Y2 E2 N2: \"%1\" "
                                  "non lo è")
                .arg(quotedValue(value));
        numbers.push_back(*n);
    }
    const QPointF canvas1(numbers[0], numbers[1]);
    const QPointF canvas2(numbers[4], numbers[5]);
    const MapProjection projection(crs);
    // Each point takes four numbers, X Y E N: point 0 has its map coordinates at 2 and 3, point 1
    // at 4 * 1 + 2 = 6 and at 7.
    for (const std::size_t point : {0u, 1u}) {
        const QPointF map(numbers[4 * point + 2], numbers[4 * point + 3]);
        // The first arg() fills every %1 with the point's number, so the second point reads "il
        // punto 2, E2 ... N2 ..."; the next call fills %2 to %4 together.
        if (const std::optional<QString> outside = projection.areaOfUseProblem(map))
            return QStringLiteral("--controllo: il punto %1, E%1 %2 N%1 %3, %4")
                .arg(point + 1)
                .arg(plainNumber(map.x()), plainNumber(map.y()), *outside);
    }
    if (!onCanvas(canvas1.x(), canvas1.y()) || !onCanvas(canvas2.x(), canvas2.y()))
        return QStringLiteral("--controllo: i punti X Y devono stare sulla tela, da 0 a %1 e da "
                              "0 a %2 pixel")
            .arg(planCanvasSize.width())
            .arg(planCanvasSize.height());
    const std::optional<ControlFit> fit = fitControlPoints(
        canvas1, QPointF(numbers[2], numbers[3]), canvas2, QPointF(numbers[6], numbers[7]), crs);
    // Two equal points have no distance and no direction between them, so they fix neither a scale
    // nor a rotation.
    if (!fit)
        return QStringLiteral("--controllo: i due punti coincidono sulla tela o sulla mappa");
    if (!placeOnMap(document, *fit))
        return QStringLiteral("--controllo dà una scala fuori dai limiti della calibrazione");
    return std::nullopt;
}

// The tables imported as Importa sorgenti and Importa punti import them; what their reading
// has to tell (a table read as Windows-1252) in `note`.
std::optional<QString> importTables(Document &document, const CommandArguments &arguments,
                                    QString *note)
{
    QStringList notes;
    // Sources go before points, whatever their order on the command line. The two import functions
    // must share one signature, or the pairs would not have the one type this list needs.
    for (const auto &[option, import] :
         {std::pair("sorgenti", &importSources), std::pair("punti", &importPoints)}) {
        if (!arguments.isSet(QLatin1String(option)))
            continue;
        const Read<Imported> imported = import(document, arguments.value(QLatin1String(option)));
        if (!imported)
            return QStringLiteral("--%1: %2").arg(QLatin1String(option), imported.error());
        if (imported->readingNote)
            notes << QStringLiteral("--%1: ").arg(QLatin1String(option)) + *imported->readingNote;
    }
    *note = notes.join(QLatin1Char(' '));
    return std::nullopt;
}

// The buildings of --edifici, as Importa edifici reads them: the attributes named, or those
// guessedAllBuildingFields() finds; the count left off the plan, or that none fell on it, in
// `note`.
std::optional<QString> importBuildingLayer(Document &document, const CommandArguments &arguments,
                                           QString *note)
{
    const QString path = arguments.value(QStringLiteral("edifici"));
    const Read<MapLayer> layer = readLayerFile(path);
    if (!layer)
        return QStringLiteral("--edifici: ") + layer.error();
    const QString file = QFileInfo(path).fileName();
    if (layer->fields.isEmpty())
        return QStringLiteral("--edifici: ") + layerWithoutFieldsText(file);
    // The guesses come first and the names given replace them one by one, so --altezza alone
    // leaves the other attributes to the guess. Only the height is then required here; the other
    // fields may stay empty.
    BuildingFields fields = guessedAllBuildingFields(layer->fields);
    for (const auto &[option, field] :
         {std::pair("altezza", &fields.height), std::pair("piani", &fields.floors),
          std::pair("nome", &fields.name), std::pair("base", &fields.base),
          std::pair("tetto", &fields.roof), std::pair("uso", &fields.use)})
        if (arguments.isSet(QLatin1String(option)))
            *field = arguments.value(QLatin1String(option));
    if (fields.height.isEmpty())
        return QStringLiteral("--edifici: il livello \"%1\" non ha un attributo altezza, height, "
                              "h o UN_VOL_AV: bisogna indicarlo con --altezza")
            .arg(shown(path));
    const Read<BuildingsImported> imported = importLayerBuildings(document, *layer, fields, file);
    if (!imported)
        return QStringLiteral("--edifici: ") + imported.error();
    // With 0 placed and 12 skipped, the note says that no building fell on the plan and leaves out
    // the count. `note` may be null, as createSite() passes on its caller's pointer.
    if (note && imported->count == 0)
        *note = QStringLiteral("--edifici: ") + noBuildingOnPlanText(file);
    else if (note && imported->skipped > 0)
        *note = QStringLiteral("--edifici: ") + skippedBuildingsText(imported->skipped);
    return std::nullopt;
}

} // namespace

// Runs the steps in a fixed order, whatever the order of the options. `note` counts only when
// nothing is returned: a later step can still fail after the building import has written to it.
std::optional<QString> createSite(const CommandArguments &arguments, QString *note)
{
    // The name written and the inputs were checked by the command, before its options.
    const QString out = arguments.value(QStringLiteral("crea-sito"));
    // The norm and the heights are checked before the canvas is made, so a mistyped value is
    // refused without opening a file.
    std::optional<Norm> norm;
    if (arguments.isSet(QStringLiteral("norma"))) {
        norm = normFromId(arguments.value(QStringLiteral("norma")));
        if (!norm)
            return QStringLiteral("--norma vuole %1, non \"%2\"")
                .arg(alternatives(normIds()),
                     quotedValue(arguments.value(QStringLiteral("norma"))));
    }
    std::vector<double> heights;
    if (arguments.isSet(QStringLiteral("quote"))) {
        // The option table lets --quote have two values, for --sezione, so they are joined again
        // here: "--quote 3 7.5" reads as "3;7.5".
        const Read<std::vector<double>> read =
            heightsOption(arguments.options.value(QStringLiteral("quote")).join(QLatin1Char(';')));
        if (!read)
            return read.error();
        heights = *read;
    }

    // Declared before the document built on it, so that it is destroyed after it. Its colour comes
    // from the application's palette.
    Canvas plan(planCanvasSize, QGuiApplication::palette().color(QPalette::Base), true);
    Document document(plan);
    // Nothing here is undone: no snapshot is written into the installation's folder.
    document.setSnapshotWriter([](const Canvas &) { return true; });
    if (norm)
        document.setNorm(*norm);
    QString planNote;
    if (arguments.isSet(QStringLiteral("planimetria")))
        if (const std::optional<QString> problem =
                openPlanOption(document, arguments.value(QStringLiteral("planimetria")), &planNote))
            return problem;
    if (arguments.isSet(QStringLiteral("scala")))
        if (const std::optional<QString> problem = calibrateFromScaleOption(document, arguments))
            return problem;
    if (arguments.isSet(QStringLiteral("controllo")))
        if (const std::optional<QString> problem = placeOnMapOption(document, arguments))
            return problem;
    QString tablesNote;
    // The imports come after the calibration and the placing, because they want a plan already on
    // the map.
    if (const std::optional<QString> problem = importTables(document, arguments, &tablesNote))
        return problem;
    if (arguments.isSet(QStringLiteral("edifici")))
        if (const std::optional<QString> problem = importBuildingLayer(document, arguments, note))
            return problem;
    // With no heights read, the document keeps its own. A copy of the site is changed and handed
    // back whole, so the other fields keep what the steps above gave them.
    if (!heights.empty()) {
        Site site = document.site();
        site.evaluationHeights = heights;
        document.setSite(std::move(site));
    }

    // The building import wrote straight into `note`, so its text goes last, after those of the
    // plan and the tables. Empty ones are dropped, or the join would leave stray blanks. `note`
    // should arrive empty, since text already in it can end up in the join.
    if (note) {
        QStringList notes{planNote, tablesNote, *note};
        notes.removeAll(QString());
        *note = notes.join(QLatin1Char(' '));
    }

    // The finished file is checked before it is written, so a problem found here leaves `out`
    // untouched.
    const SiteFile file = document.siteFile();
    if (const std::optional<QString> problem = unreadableSiteProblem(file, out))
        return QStringLiteral("il sito \"%1\" non si è scritto: %2").arg(shown(out), *problem);
    QString reason;
    if (!writeFileWhole(out, siteFileText(file), &reason))
        return QStringLiteral("il sito \"%1\" non si è potuto scrivere: %2")
            .arg(shown(out), reason);
    return std::nullopt;
}

} // namespace ondaviva
