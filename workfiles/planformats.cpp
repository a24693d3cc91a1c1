#include "workfiles/planformats.h"

#include "model/filebytes.h"
#include "model/sitefile.h"
#include "model/tiffheader.h"
#include "workfiles/gisreader.h"
#include "workfiles/planfiles.h"

#include <QDir>
#include <QImageReader>
#include <QStringList>

#include <array>

namespace ondaviva {

namespace {

QString notAPlan(const QString &path)
{
    return QStringLiteral("Il file \"%1\" non è un'immagine che si possa aprire: la planimetria "
                          "non è cambiata.")
        .arg(QDir::toNativeSeparators(path));
}

bool isPicture(const QString &path);

Read<OpenedPlan> readPicture(const QString &path, const PlanReading &)
{
    const Read<QImage> read = readPlanPicture(path);
    if (!read)
        return Read<OpenedPlan>::failed(read.error().isEmpty() ? notAPlan(path) : read.error());
    OpenedPlan plan{*read, recordedResolution(path), false, {}, {}, {}};
    // Half a georeference places nothing: the plan is calibrated as any picture.
    if (const std::optional<TiffHeader> header = readTiffHeader(path);
        header && (header->transform || header->system))
        plan.note = header->transform
                        ? QStringLiteral("Il TIFF \"%1\" ha una trasformazione ma nessun sistema "
                                         "di riferimento: non è georeferenziato, e si apre come "
                                         "un'immagine.")
                              .arg(QDir::toNativeSeparators(path))
                        : QStringLiteral("Il TIFF \"%1\" ha un sistema di riferimento ma nessuna "
                                         "trasformazione: non è georeferenziato, e si apre come "
                                         "un'immagine.")
                              .arg(QDir::toNativeSeparators(path));
    return plan;
}

Read<OpenedPlan> readDrawing(const QString &path, const PlanReading &reading)
{
    const Read<PdfPlan> read = readPdfPlan(path, reading.fit, reading.choosePage, reading.wait);
    if (!read)
        return Read<OpenedPlan>::failed(read.error());
    return OpenedPlan{read->picture, read->dpi, true, read->kept, {}, {}};
}

// A TIFF whose own tags give both a transform and a reference system; nothing beside it counts.
bool isGeoTiffFile(const QString &path)
{
    if (notRegularFileProblem(path))
        return false;
    const std::optional<TiffHeader> header = readTiffHeader(path);
    return header && header->placed();
}

Read<OpenedPlan> readPlacedPicture(const QString &path, const PlanReading &reading)
{
    const Read<GeoPicture> read = readGeoTiffPlan(path, maxPlanSide, reading.wait);
    if (!read)
        return Read<OpenedPlan>::failed(read.error());
    // Its scale comes from the map, not from paper.
    return OpenedPlan{read->picture, 0, false, {}, PlacedPicture{read->transform, read->crs}, {}};
}

const std::array<PlanFormat, 3> formats = {{
    {{QStringLiteral("File grafici (*.bmp;*.gif;*.jpg;*.tif)"),
      QStringLiteral("*.bmp;*.gif;*.jpg;*.tif")},
     QStringLiteral("*.bmp;*.gif;*.jpg;*.png;*.tif"),
     QStringLiteral("*.bmp;*.dib;*.gif;*.jpg;*.jpeg;*.png;*.tif;*.tiff"),
     isPicture,
     readPicture},
    // A PDF is read in a child process, never by a picture reader Qt may have for it.
    {{}, QStringLiteral("*.pdf"), QStringLiteral("*.pdf"), isPdfFile, readDrawing},
    // Last in the dialog, so that it opens on the pictures' line as it always has; a GeoTIFF
    // is still told from a plain TIFF, which the pictures leave to it.
    {{QStringLiteral("GeoTIFF georeferenziati (*.tif;*.tiff)"), QStringLiteral("*.tif;*.tiff")},
     QStringLiteral("*.tif"),
     QStringLiteral("*.tif;*.tiff"),
     isGeoTiffFile,
     readPlacedPicture},
}};

const FileFilter everyFile = {QStringLiteral("Tutti i File (*.*)"), QStringLiteral("*.*")};

bool isPicture(const QString &path)
{
    // A FIFO or a device would hold the program at its open.
    if (notRegularFileProblem(path))
        return false;
    for (const PlanFormat &format : formats)
        if (format.recognises != isPicture && format.recognises(path))
            return false;
    return !QImageReader(path).format().isEmpty();
}

// The names of every format, each once.
QString joined(QString PlanFormat::*names)
{
    QStringList all;
    for (const PlanFormat &format : formats)
        for (const QString &name : (format.*names).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (!all.contains(name))
                all.append(name);
    return all.join(QLatin1Char(';'));
}

} // namespace

std::span<const PlanFormat> planFormats()
{
    return formats;
}

QList<FileFilter> planDialogFilters()
{
    QList<FileFilter> filters;
    for (const PlanFormat &format : formats)
        if (!format.filter.description.isEmpty())
            filters.append(format.filter);
    filters.append(everyFile);
    filters.append({QStringLiteral("Tutte le planimetrie (%1)").arg(joined(&PlanFormat::listed)),
                    joined(&PlanFormat::patterns)});
    return filters;
}

QList<FileFilter> planSaveFilters()
{
    for (const PlanFormat &format : formats)
        if (format.recognises == isPicture)
            return {format.filter, everyFile};
    return {everyFile};
}

const PlanFormat *planFormatFor(const QString &path)
{
    for (const PlanFormat &format : formats)
        if (format.recognises(path))
            return &format;
    return nullptr;
}

Read<OpenedPlan> readPlan(const QString &path, const PlanReading &reading)
{
    const PlanFormat *format = planFormatFor(path);
    if (!format)
        return Read<OpenedPlan>::failed(notAPlan(path));
    return format->read(path, reading);
}

} // namespace ondaviva
