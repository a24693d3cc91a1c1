#pragma once

// A site on the map, for the commands that need one: UTM 32N, the canvas's corner at 499840,
// 5000120, north up, 0.5 m a pixel. A 10 W round antenna at 900 MHz at (320, 240), on the zone's
// central meridian at 500000, 5000000; levels 4, 3, 2 and 1 V/m, all within the canvas; one
// point at (420, 280), which is 500050, 4999980: 9.00063609308696° E, 45.1532971478985° N
// (gdaltransform).

#include "model/sitefile.h"
#include "tests/circlesite.h"

namespace ondaviva::test {

inline SiteFile siteOnTheMap()
{
    SiteFile file;
    file.metresPerPixel = 0.5f;
    file.levels = {4.0f, 3.0f, 2.0f, 1.0f};
    file.georeference = Georeference{QStringLiteral("EPSG:32632"), 499840.0, 5000120.0, 0.0,
                                     Georeference::From::ControlPoints};
    Source source = circleSource(320, 240, 10.0f, 0.5f);
    source.frequencyMHz = 900.0;
    file.site.sources = {source};
    file.site.verificationPoints = {QPointF(420, 280)};
    return file;
}

} // namespace ondaviva::test
