#pragma once

// A georeferenced site as map features, for GIS software: its sources, its verification
// points with their verdicts, the outlines of the total field at the site's levels and its
// buildings with their worst floors, in WGS84 longitude and latitude.

#include "model/fieldchoice.h"
#include "model/read.h"
#include "model/sitefile.h"
#include "workfiles/geofiles.h"

#include <QByteArray>

#include <vector>

namespace ondaviva {

// The features, in this order: each source a Point ("kind" "source", "name" S1, S2, ...,
// "antenna", "frequencyMHz", "powerW", "eirpW", "height", "azimuth" from geographic north and
// "mechanicalTilt", both null for a vertical pattern, "alpha24h"), each verification point a
// Point ("kind" "point", "name" its own or P1, P2, ..., "height", "environment", "field",
// "field24h", "exposureQuotient", "complies", the values of --verifica; the last three null
// when the site cannot be verified), and each drawing level the field of `choice` reaches a
// MultiLineString of its outline ("kind" "outline", "level" in V/m, "reachesPlanEdge" when the
// level's region touches the plan's edge), lowest first, by the iso-line rule of the report's
// map but without the pieces that run along the plan's edge, and each building a Polygon
// ("kind" "building", "name", "height", "floors", "base", "environment", "roof", then of its
// floor with the largest exposure quotient "field", "field24h", "exposureQuotient" and
// "levelHeight", the height it is verified at, and "complies", every floor's verdict; those
// five null when the site cannot be verified). Heights and angles are given to 0.01, fields to
// 0.0001 V/m, the exposure quotient to 0.000001. Refused for a site that is not georeferenced.
Read<std::vector<GeoFeature>> siteFeatures(const SiteFile &file, const FieldChoice &choice);

// The features as an RFC 7946 GeoJSON text, coordinates to 7 decimals; every geometry valid
// by the simple-features rules (see geoJsonText()).
Read<QByteArray> siteGeoJson(const SiteFile &file, const FieldChoice &choice);

} // namespace ondaviva
