#pragma once

// The kinds of file a plan opens from: GeoTIFFs, pictures and PDF drawings. Each kind knows its
// line in the open dialog, tells its files by their content, whatever their names say, and reads
// them; the window asks the user only what a reading needs (a PDF's page) or leaves open (a
// drawing's scale).

#include "model/filefilter.h"
#include "model/read.h"
#include "workfiles/pdfpages.h"

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace ondaviva {

// Where a picture lies on the map: GDAL's affine transform of the picture as read (the corner
// of pixel column px, row py at X = t0 + px t1 + py t2, Y = t3 + px t4 + py t5) and its
// reference system ("EPSG:32632").
struct PlacedPicture
{
    std::array<double, 6> transform{};
    QString crs;
};

// A plan as a format reads it.
struct OpenedPlan
{
    QImage picture;
    double dpi = 0; // its pixels per inch of paper; 0 when unknown
    // A drawing has its scale printed on it: the user is asked for it at once.
    bool asksScale = false;
    // A drawing's page rendered again for the site to keep at its own resolution (300 dpi,
    // within maxPlanSide a side); null when the picture is all there is.
    QImage kept;
    // A GeoTIFF's place on the map; nothing for a picture that does not say it.
    std::optional<PlacedPicture> placed;
    // What the user should know of how it was read (a TIFF with half a georeference, opened as
    // a plain picture), for the help box; empty when nothing.
    QString note;
};

// What reading a plan may need of the one who opens it.
struct PlanReading
{
    QSize fit; // a drawing is rendered to fit it
    // Which page of several to render (0-based); nothing gives the reading up.
    std::function<std::optional<int>(int pages)> choosePage;
    PdfWait wait;
};

struct PlanFormat
{
    // Its own line in the open dialog; none when the description is empty.
    FileFilter filter;
    // Its files as the line of every plan shows them, and as that line matches them.
    QString listed;
    QString patterns;
    // True for one of its files.
    bool (*recognises)(const QString &path);
    // The file read. An empty message: the reading was given up.
    Read<OpenedPlan> (*read)(const QString &path, const PlanReading &reading);
};

// Every format, in the order the dialog lists them. No two claim the same file: pictures are
// what Qt's readers read and no other format claims (a GeoTIFF is a TIFF too).
std::span<const PlanFormat> planFormats();

// The lines of the plan open dialog: each format's own, every file, then every plan.
QList<FileFilter> planDialogFilters();

// The lines of the dialog a plan is saved from: the pictures' and every file.
QList<FileFilter> planSaveFilters();

// The format whose files this one is; null for a file no format reads.
const PlanFormat *planFormatFor(const QString &path);

// Reads a file with the format its content tells; a file that none reads is refused with a
// message naming it.
Read<OpenedPlan> readPlan(const QString &path, const PlanReading &reading);

} // namespace ondaviva
