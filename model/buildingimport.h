#pragma once

// Buildings from a map layer: each polygon of the layer, changed into the site's system and
// placed on the canvas, with its height, floors and name read from the attributes named.

#include "model/georeference.h"
#include "model/maplayer.h"
#include "model/read.h"
#include "model/site.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ondaviva {

// The attributes a building's values are read from: the height (m, required), the floors and
// the name (empty: none, floors then come from the height and the name is "Edificio N"), the
// base (m above the plan's plane, empty: 0), the walkable roof (1, "si", "sì", "true", "yes",
// any case; empty: not walkable) and the use (at most maxBuildingUseLength characters).
struct BuildingFields
{
    QString height;
    QString floors;
    QString name;
    QString base{};
    QString roof{};
    QString use{};

    friend bool operator==(const BuildingFields &, const BuildingFields &) = default;
};

// The attributes of a layer that nobody named: the first of "altezza", "height", "h",
// "UN_VOL_AV" for the height, of "piani", "floors", "n_piani" for the floors, of "nome", "name"
// for the name, case ignored; empty where the layer has none of them. Base, roof and use empty.
BuildingFields guessedBuildingFields(const QStringList &fields);

// The same, with the first of "base", "quota_base" for the base, of "tetto", "terrazzo",
// "roof" for the roof and of "uso", "use", "EDIFC_USO" for the use.
BuildingFields guessedAllBuildingFields(const QStringList &fields);

// The layer's attributes that hold numbers: every value set is a number or a text of one.
QStringList numericFields(const MapLayer &layer);

struct ImportedBuildings
{
    std::vector<Building> buildings; // in the layer's order
    int skipped = 0;                 // wholly off the canvas: no corner and no pixel on it
};

// The buildings left off the plan in words, "1 edificio fuori dalla planimetria non è stato
// importato"; empty when there are none.
QString skippedBuildingsText(int skipped);

// The layer's buildings on a canvas of `size`: each polygon's outer ring (and its inner rings,
// the building's holes) changed from the
// layer's system (the site's when the layer names none) into the site's and placed by the
// georeference; floors from their attribute or defaultFloors() of the height; base 0, floors
// indoors with windows, roof not walkable; a building is named "Edificio N" after its feature's
// row N when it has no name. Refused, with one Italian line: a site that is not georeferenced,
// an attribute not in the layer (by its name), a feature whose height, floors or outline is
// not usable (by its row and the attribute), more than maxSiteBuildings on the canvas.
Read<ImportedBuildings> importBuildings(const MapLayer &layer, const BuildingFields &fields,
                                        const std::optional<Georeference> &georeference,
                                        float metresPerPixel, QSize size = QSize(640, 480));

} // namespace ondaviva
