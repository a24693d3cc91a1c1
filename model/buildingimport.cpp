/*
 * Turns the shapes of a GIS layer into buildings on the site's canvas. importBuildings() resolves
 * the chosen attributes to column indexes, converts all corners to the site's coordinate system in
 * one call, then builds and checks the buildings one at a time. It is all or nothing: the first
 * bad value fails the whole import with a message naming the element, and only buildings off the
 * canvas are passed over and counted. The guessing functions propose attributes by name, and
 * numericFields() lists those whose values read as numbers; both use the same helpers as the
 * import, so they agree with it on what a field or a number is.
 */
#include "model/buildingimport.h"

#include "model/buildings.h"
#include "model/mapprojection.h"
#include "model/ranges.h"

#include <QLocale>
#include <QRectF>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ondaviva {

namespace {

// The field's index in the layer: its own spelling first, then with case ignored (a
// Shapefile's attributes are often in capitals).
std::optional<int> fieldIndex(const QStringList &fields, const QString &name)
{
    // The exact spelling goes first because a layer may hold two fields that differ only in case,
    // and the one named must win.
    if (const qsizetype exact = fields.indexOf(name); exact >= 0)
        return int(exact);
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return std::nullopt;
}

bool isEmptyValue(const QVariant &value)
{
    // A number 0 is not empty, while a text of blanks only is. The import relies on this to tell a
    // missing value from a wrong one.
    return value.isNull() ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

// A number as a layer holds it: a number, or a text with a decimal point or comma.
std::optional<double> numberOf(const QVariant &value)
{
    bool ok = false;
    double number = 0.0;
    // Text is read in the C locale after commas become points, so "12,5" and "12.5" both give 12.5
    // whatever the user's locale. A text with both marks, such as "1.234,5", becomes "1.234.5" and
    // is no number.
    if (value.typeId() == QMetaType::QString)
        number = QLocale::c().toDouble(
            value.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')), &ok);
    else
        number = value.toDouble(&ok);
    // The parser accepts texts such as "inf" and "nan", which must not pass as a measure.
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

// A walkable roof as layers say it: 1, "si", "sì", "true", "yes", any case.
bool isWalkable(const QVariant &value)
{
    if (isEmptyValue(value))
        return false;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Only exactly 1 counts among numbers: 2 is not walkable. An empty optional never equals 1.0,
    // so an unreadable value gives false as well.
    if (value.typeId() != QMetaType::QString)
        return numberOf(value) == 1.0;
    const QString text = value.toString().trimmed();
    // Decoded as UTF-8 because "sì" is not plain ASCII.
    for (const char *yes : {"1", "si", "sì", "true", "yes"})
        if (text.compare(QString::fromUtf8(yes), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString valueText(const QVariant &value)
{
    // Cuts a long attribute so that it cannot swamp the message.
    return value.toString().left(40);
}

// Why a value of the layer is outside its range, as a message says it; nothing when it is in.
std::optional<QString> outOfRange(Quantity quantity, const QVariant &value)
{
    const ValueRange &range = rangeOf(quantity);
    const std::optional<double> number = numberOf(value);
    // No result means that the value is both a number and in range, which is why callers may
    // dereference numberOf() afterwards without a further test.
    if (number && range.contains(*number))
        return std::nullopt;
    const QString unit = QString::fromUtf8(range.unit.data(), qsizetype(range.unit.size()));
    const QString bounds =
        range.minimumIncluded
            ? QStringLiteral("da %1 a %2").arg(range.minimumText(), range.maximumText())
            : QStringLiteral("oltre %1 e fino a %2").arg(range.minimumText(), range.maximumText());
    return QStringLiteral("\"%1\" non è un numero %2%3%4.")
        .arg(valueText(value), range.whole ? QStringLiteral("intero ") : QString(), bounds,
             unit.isEmpty() ? QString() : QStringLiteral(" ") + unit);
}

// Whether any of the building lies on the canvas: a corner, or a pixel's centre inside its
// outline (an outline around the whole canvas has them all).
bool onCanvas(const std::vector<QPointF> &outline, QSize size)
{
    // Pixel centres lie on whole coordinates, so the canvas starts half a pixel before 0: a width
    // of 800 spans -0.5 to 799.5.
    const QRectF canvas(-0.5, -0.5, size.width(), size.height());
    double left = INFINITY, right = -INFINITY, top = INFINITY, bottom = -INFINITY;
    for (const QPointF corner : outline) {
        if (canvas.contains(corner))
            return true;
        left = std::min(left, corner.x());
        right = std::max(right, corner.x());
        top = std::min(top, corner.y());
        bottom = std::max(bottom, corner.y());
    }
    // The bounding box settles the far buildings cheaply before the pixels are gone through. An
    // outline without corners leaves the limits at their infinities, so it counts as apart.
    const bool apart = right < canvas.left() || left > canvas.right() || bottom < canvas.top() ||
                       top > canvas.bottom();
    return !apart && !pixelsInside(outline, size).empty();
}

} // namespace

namespace {

// The first of these names the layer has, case ignored; empty when it has none.
QString firstField(const QStringList &fields, std::initializer_list<const char *> names)
{
    // The order of the names decides, not the order of the layer's fields. What comes back is the
    // layer's own spelling.
    for (const char *name : names)
        if (const std::optional<int> index = fieldIndex(fields, QLatin1String(name)))
            return fields[*index];
    return QString();
}

} // namespace

BuildingFields guessedBuildingFields(const QStringList &fields)
{
    return {firstField(fields, {"altezza", "height", "h", "UN_VOL_AV"}),
            firstField(fields, {"piani", "floors", "n_piani"}),
            firstField(fields, {"nome", "name"})};
}

QStringList numericFields(const MapLayer &layer)
{
    QStringList numeric;
    for (qsizetype f = 0; f < layer.fields.size(); ++f) {
        // Empty values do not disqualify a field, so one with no values at all is listed too, and
        // a layer without shapes lists every field.
        const bool numbers = std::all_of(
            layer.shapes.begin(), layer.shapes.end(), [&](const MapLayer::Shape &shape) {
                // A shape may carry fewer values than the layer has fields; what lacks is read as
                // empty.
                const QVariant value = f < shape.values.size() ? shape.values[f] : QVariant();
                return isEmptyValue(value) || numberOf(value).has_value();
            });
        if (numbers)
            numeric << layer.fields[f];
    }
    return numeric;
}

BuildingFields guessedAllBuildingFields(const QStringList &fields)
{
    BuildingFields guessed = guessedBuildingFields(fields);
    guessed.base = firstField(fields, {"base", "quota_base"});
    guessed.roof = firstField(fields, {"tetto", "terrazzo", "roof"});
    guessed.use = firstField(fields, {"uso", "use", "EDIFC_USO"});
    return guessed;
}

Read<ImportedBuildings> importBuildings(const MapLayer &layer, const BuildingFields &fields,
                                        const std::optional<Georeference> &georeference,
                                        float metresPerPixel, QSize size)
{
    using Result = Read<ImportedBuildings>;
    if (!georeference)
        return Result::failed(QStringLiteral("Il sito non è georeferenziato: gli edifici di un "
                                             "livello GIS vogliono una planimetria posta sulla "
                                             "carta."));
    if (fields.height.trimmed().isEmpty())
        return Result::failed(
            QStringLiteral("Bisogna indicare l'attributo del livello che dà l'altezza degli "
                           "edifici."));
    // Each attribute named, by its index in the layer.
    std::optional<int> heightAt, floorsAt, nameAt, baseAt, roofAt, useAt;
    // Pairs each chosen name with the index it fills. A blank name leaves its index empty, and the
    // loop over the shapes then takes the default for that attribute; a name that the layer lacks
    // stops the import instead of being passed over.
    for (const auto &[name, index] :
         {std::pair(fields.height, &heightAt), std::pair(fields.floors, &floorsAt),
          std::pair(fields.name, &nameAt), std::pair(fields.base, &baseAt),
          std::pair(fields.roof, &roofAt), std::pair(fields.use, &useAt)}) {
        if (name.trimmed().isEmpty())
            continue;
        *index = fieldIndex(layer.fields, name.trimmed());
        if (!*index)
            return Result::failed(
                QStringLiteral("L'attributo \"%1\" non è nel livello.").arg(name.trimmed()));
    }

    // The limits are checked before any conversion, on every shape, even one that would turn out
    // to be off the canvas. The outer ring and the sum of all hole corners each have the full
    // allowance.
    for (const MapLayer::Shape &shape : layer.shapes) {
        std::size_t holeCorners = 0;
        for (const std::vector<QPointF> &hole : shape.holes)
            holeCorners += hole.size();
        if (shape.ring.size() > std::size_t(maxBuildingCorners) ||
            holeCorners > std::size_t(maxBuildingCorners))
            return Result::failed(QStringLiteral("Elemento %1 del livello: il contorno ha più di "
                                                 "%2 vertici.")
                                      .arg(shape.feature)
                                      .arg(maxBuildingCorners));
    }

    // Every corner into the site's system at once.
    const QString from = layer.crs.isEmpty() ? georeference->crs : layer.crs;
    // One flat list, each shape's ring followed by its holes. The loop that builds the outlines
    // reads it back by position, so both must go through the shapes in the same order.
    std::vector<QPointF> corners;
    for (const MapLayer::Shape &shape : layer.shapes) {
        corners.insert(corners.end(), shape.ring.begin(), shape.ring.end());
        for (const std::vector<QPointF> &hole : shape.holes)
            corners.insert(corners.end(), hole.begin(), hole.end());
    }
    // Equal system names, case aside, need no conversion. A layer that names no system is taken to
    // be in the site's, so it ends here as well.
    Read<std::vector<QPointF>> changed = from.compare(georeference->crs, Qt::CaseInsensitive) == 0
                                             ? Read<std::vector<QPointF>>(corners)
                                             : changeSystem(from, georeference->crs, corners);
    if (!changed)
        return Result::failed(changed.error());

    ImportedBuildings imported;
    // Position in the flat list of converted corners, moved on by one for each corner read. Every
    // ring and hole must be read in full, even one that is then dropped, or all later buildings
    // would get the wrong corners.
    std::size_t next = 0;
    for (const MapLayer::Shape &shape : layer.shapes) {
        Building building;
        for (std::size_t i = 0; i < shape.ring.size(); ++i)
            building.outline.push_back(
                canvasPoint(*georeference, metresPerPixel, (*changed)[next++]));
        for (const std::vector<QPointF> &hole : shape.holes) {
            std::vector<QPointF> ring;
            for (std::size_t i = 0; i < hole.size(); ++i)
                ring.push_back(canvasPoint(*georeference, metresPerPixel, (*changed)[next++]));
            // A ring too small to be a courtyard leaves the building whole.
            if (ring.size() >= 3 && !hasNoArea(ring))
                building.holes.push_back(std::move(ring));
        }
        // Comes after the corners are read, so that next is already past this shape, and before
        // the attributes, so that a missing height on a building off the canvas does not fail the
        // import.
        if (!onCanvas(building.outline, size)) {
            ++imported.skipped;
            continue;
        }
        const auto value = [&](std::optional<int> index) {
            // An attribute not chosen and a row too short both give a null value, which the code
            // below treats as empty.
            return index && *index < shape.values.size() ? shape.values[*index] : QVariant();
        };
        const auto refused = [&](const QString &field, const QString &why) {
            // Field and reason go in through a single arg call, so a percent sign followed by a
            // digit in the layer's text is not taken for a placeholder.
            return Result::failed(QStringLiteral("Elemento %1 del livello, attributo \"%2\": %3")
                                      .arg(shape.feature)
                                      .arg(field, why));
        };

        const QVariant height = value(heightAt);
        // Height is the one attribute with no default: an empty one fails the import.
        if (isEmptyValue(height))
            return refused(fields.height, QStringLiteral("manca l'altezza."));
        if (const std::optional<QString> problem = outOfRange(Quantity::BuildingHeight, height))
            return refused(fields.height, *problem);
        building.height = *numberOf(height);
        const QVariant floors = value(floorsAt);
        if (isEmptyValue(floors)) {
            // Needs the height, which is why it is set first.
            building.floors = defaultFloors(building.height);
        } else {
            if (const std::optional<QString> problem = outOfRange(Quantity::BuildingFloors, floors))
                return refused(fields.floors, *problem);
            building.floors = int(*numberOf(floors));
        }

        const QString name = value(nameAt).toString().trimmed();
        // Unnamed buildings take the element's number, the same one the error messages use.
        building.name = name.isEmpty() ? QStringLiteral("Edificio %1").arg(shape.feature) : name;
        building.environment = Environment::IndoorWithWindows;
        const QVariant base = value(baseAt);
        building.base = 0.0;
        if (!isEmptyValue(base)) {
            if (const std::optional<QString> problem = outOfRange(Quantity::BuildingBase, base))
                return refused(fields.base, *problem);
            building.base = *numberOf(base);
        }
        // Never refuses: a text it does not know simply means not walkable.
        building.roof = isWalkable(value(roofAt));
        // A use that is too long is shortened, not refused.
        building.use = value(useAt).toString().trimmed().left(maxBuildingUseLength);
        // Checks the finished building as a whole, after each value has passed its own range.
        if (const std::optional<QString> problem = buildingProblem(building))
            return Result::failed(
                QStringLiteral("Elemento %1 del livello: %2").arg(shape.feature).arg(*problem));
        // Counts only buildings on the canvas, so a layer far larger than the limit can still be
        // imported when few of its shapes fall on the plan. One too many fails the import, so the
        // list is never cut short silently.
        if (imported.buildings.size() >= std::size_t(maxSiteBuildings))
            return Result::failed(QStringLiteral("Il livello ha più di %1 edifici sulla "
                                                 "planimetria: un sito ne tiene al massimo %1.")
                                      .arg(maxSiteBuildings));
        imported.buildings.push_back(std::move(building));
    }
    return imported;
}

QString skippedBuildingsText(int skipped)
{
    // Empty when nothing was left out, so there is no message to show.
    if (skipped <= 0)
        return {};
    if (skipped == 1)
        return QStringLiteral("1 edificio fuori dalla planimetria non è stato importato");
    return QStringLiteral("%1 edifici fuori dalla planimetria non sono stati importati")
        .arg(skipped);
}

} // namespace ondaviva
