#pragma once

// GeoTIFF plans and GIS layers read by a child process of the program, as PDF drawings are:
// a hostile file (a DXF of nested blocks, a GeoPackage view without end, a GeoTIFF declaring
// 100,000 × 100,000 pixels) can take the child's memory or time, never the window's. The child
// sends back only what was asked, in the answer of model/gisanswer.h, which the program checks
// as it checks any outside file.

#include "model/maplayer.h"
#include "model/read.h"
#include "workfiles/childreader.h"
#include "workfiles/geofiles.h"

#include <QString>

namespace ondaviva {

// A layer file larger than this is refused by its size before it is read; so is a Shapefile
// whose companions (.dbf, .shx) are.
inline constexpr qint64 maxLayerFileBytes = 512 * 1000 * 1000;

// The bounds of every GIS reading: 2 GB and 60 s. With no program named, the PDF reader's
// program reads them too (tests name the built program there), else this program itself.
ChildBounds &gisBounds();

// A GeoTIFF plan as readGeoTiff() reads it, by the child, the picture no larger than `maxSide`
// a side. Refused, with one line naming the file: what readGeoTiff() refuses; a GeoTIFF larger
// than maxGeoTiffSide a side by its header, before the child starts; metres per pixel outside
// the calibration's range; a corner outside its system's area of use; a child past its bounds,
// killed or whose answer does not hold. The message is empty when the wait was given up.
Read<GeoPicture> readGeoTiffPlan(const QString &path, int maxSide, const ChildWait &wait = {});

// A GIS layer as readMapLayer() reads it, by the child. Refused as readMapLayer() refuses it, and
// also: a file (or a Shapefile's companion) over maxLayerFileBytes, before the child starts; a
// child past its bounds, killed or whose answer does not hold. The message is empty when the
// wait was given up.
Read<MapLayer> readLayerFile(const QString &path, const ChildWait &wait = {});

// The first argument that makes this program the GIS reader; --help does not list it.
inline constexpr char gisReaderOption[] = "--lettore-gis";

// The reader's whole life: answers on the standard output and ends the process.
[[noreturn]] void runGisReader(int argc, char *argv[]);

} // namespace ondaviva
