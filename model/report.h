#pragma once

// What the report says, as texts: the title lines, the tables of the sources and of the
// verification points, and the method. Nothing here draws; the page layout paints it.

#include "model/compliance.h"
#include "model/fieldchoice.h"
#include "model/georeference.h"
#include "model/levels.h"
#include "model/mapcoordinates.h"
#include "model/site.h"
#include "model/sitefile.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace ondaviva {

struct TextTable
{
    QStringList headers;
    QList<QStringList> rows;
};

// The sources as the sources window lists them: number, antenna, gain, power,
// direction (the tilt for a vertical pattern), position (metres when calibrated, else
// pixels) and the distance of each level, highest first. On a georeferenced site the
// direction is the azimuth from geographic north, and its header says so.
TextTable sourcesTable(const Site &site, float metresPerPixel, const FieldLevelSet &levels,
                       const std::optional<Georeference> &georeference = std::nullopt);

// A field as the program shows it: two decimals in the user's number format, "> 9999" above
// that (the antenna's own spot).
QString fieldValueText(double volts);

// The highest of the drawing levels a field reaches, "6 V/m", or "nessuno". A drawing level
// says nothing about the law: the verdicts come from the norm.
QString drawingLevelText(double volts, const FieldLevelSet &levels);

// The verification points against a norm: number, position in pixels and in metres from the
// reference point (empty before calibration), height, environment, total field, 24-hour
// field, exposure quotient, verdict and dominant source (numbered from 1). Without a verdict
// (a source without its frequency) the last four are empty.
TextTable complianceTable(const Site &site, float metresPerPixel, QPointF reference,
                          std::optional<Norm> norm);

// The rule a source's field was computed by, for the report: "piano dell'antenna" (a
// horizontal pattern in the plane of the plan, or a vertical pattern, whose drawing is its own
// plane), "quote e diagramma verticale", or "quote, solo diagramma orizzontale (f_V = 1)".
QString ruleOf(const Source &source, double planeHeight);

// The method's word on the drawing levels: the field values the outlines are drawn at, named
// as such. They say nothing about the law.
QString drawingLevelsText(const FieldLevelSet &levels);

// The method's word on the norm: its name, its exposure limit by frequency and, where it has
// one, its attention value, all from the norm itself.
QString normValuesText(Norm norm);

struct ReportInput
{
    Site site;
    float metresPerPixel = 1.0f;
    FieldLevelSet levels = dpcm2003Levels;
    Norm norm = defaultNorm;
    QPointF reference;                        // the reference point, canvas pixels
    std::optional<DrawingScale> drawingScale; // the plan was calibrated from its scale
    // Calibrated on two points: the distance between them in metres.
    std::optional<double> calibrationDistance;
    std::optional<Georeference> georeference; // set: the site lies on the map
    QString siteFileName;                     // empty: the work was not kept as a site file
    QDate date;
    QString programVersion;
};

struct ReportText
{
    QString title;
    QStringList heading; // date, site file
    QStringList legend;  // one text per level, highest first, in the lobe colours
    // How the tables place and turn things, said once before them.
    QString conventions;
    // The report's one table of the sources and one of the points (see reportSourcesTable()
    // and reportPointsTable()), and the sections when the site has any.
    TextTable sources;
    TextTable points;
    TextTable sections;
    // A georeferenced site's sources and points on the map (see coordinatesTable()); empty
    // otherwise.
    TextTable coordinates;
    // The buildings' floors (see buildingsTable()); empty without buildings.
    TextTable buildings;
    // Per building, in the site's order, whether every level complies; empty when the site
    // cannot be verified.
    std::vector<bool> buildingsComply;
    QStringList method;
    // The verification of the limits, when the site has sources: the norm and one sentence for
    // the whole site (the limits and the verdicts are columns of the tables). A site that
    // cannot be verified (a source without its frequency) gets one line that says why.
    QStringList compliance;
    QString complianceSentence;
    // With buildings: how many buildings and floors were verified and which fail.
    QString buildingsSentence;
    // With evaluation heights: the largest field on the plan's plane and at each height, and
    // where a height exceeds a limit of the norm.
    TextTable heights;
    // The maps, each drawn from the data: the first page's shows mapChoice (the site's
    // default); a verified site's map of the limits shows the same choice; with evaluation
    // heights, heightMaps are the plane's and the heights' own maps (the worst ones when there
    // are more than maxHeightMaps), and heightMapsNote names those left out.
    FieldChoice mapChoice;
    QString mapCaption;
    std::optional<Norm> limitsMapNorm; // the norm whose limits a map shows; none: no such map
    QString limitsMapCaption;
    std::vector<FieldChoice> heightMaps;
    QStringList heightMapCaptions;
    QString heightMapsNote;
    // Who and where, from the site's data: only the lines set.
    QStringList who;
};

// The site's data as the report's first page shows them, one line each, only those set.
QStringList siteInfoLines(const SiteInfo &info);

// The report's sources, each once with all it takes to redo the assessment: "S1" as on the
// map, antenna, frequency (MHz, "—" when unknown), the norm's limit (V/m; only when every
// source has its frequency), alpha24h, power (W), gain (dBi), EIRP = P * G (W), position from
// the reference point (metres; before calibration pixels from the canvas's corner, as the
// header says), height (m), direction (the tilt for a vertical pattern), mechanical tilt and
// the distance of each drawing level, highest first. On a georeferenced site the direction
// is the azimuth from geographic north, as the sources window gives it.
TextTable reportSourcesTable(const Site &site, float metresPerPixel, QPointF reference,
                             const FieldLevelSet &levels, Norm norm,
                             const std::optional<Georeference> &georeference = std::nullopt);

// The report's verification points: "P1" as on the map, name, position as the sources have
// it, height, environment, total field at the point's height, the highest drawing level it
// reaches, and when every source has its frequency the 24-hour field, the exposure quotient,
// the verdict and the dominant source ("S1").
TextTable reportPointsTable(const Site &site, float metresPerPixel, QPointF reference,
                            const FieldLevelSet &levels, Norm norm);

// The site's vertical sections: number, A and B placed as the sources are, the length AB and
// the heights the section spans.
TextTable sectionsTable(const Site &site, float metresPerPixel, QPointF reference);

// The number of a building, as the verification's sentence and the tables give it: "E1", ...
QString mapBuildingLabel(std::size_t index);
// A building as the map names it: its name, or its number without one.
QString buildingLabel(const Site &site, std::size_t index);

// The buildings' floors, one row per floor and per walkable roof, from `verification` (that of
// verifySite(), the same as --verifica's): building's number and name, level, height it is
// verified at,
// environment, largest total field, largest 24-hour field ("—" for ICNIRP), largest exposure
// quotient, where that quotient is reached (placed as the points are) and the verdict; the
// conventions say that the values are the largest. Without
// its verdicts (`verification` null: the site cannot be verified) only the first four.
TextTable buildingsTable(const Site &site, const SiteVerification *verification,
                         float metresPerPixel, QPointF reference);

// One sentence for the buildings: how many buildings, floors and roofs were verified, and how
// many levels of which buildings do not comply (the verification's sentence names each).
QString buildingsSentence(const Site &site, const SiteVerification &verification);

// Where the sources and the points lie on the map: "S1" ... then "P1" ..., east and north in
// the site's reference system (metres, two decimals), latitude and longitude in degrees,
// minutes and seconds, and for a source its azimuth from geographic north ("—" for a vertical
// pattern).
TextTable coordinatesTable(const SiteCoordinates &coordinates);

// The method's word on the georeference: the reference system, how the plan was placed, its
// rotation and its scale (which a georeference sets, in place of a calibration of its own).
QString georeferenceText(const Georeference &georeference, float metresPerPixel);

// The conventions the tables and the method follow.
QString conventionsText(float metresPerPixel);

// The number that marks a source or a point on the map.
QString mapSourceLabel(std::size_t index);
QString mapPointLabel(std::size_t index);

// The largest total field over the canvas at the plan's plane and at each evaluation height,
// "> 9999" where an antenna stands in that plane. When the site can be verified against
// `norm`, each height says whether it exceeds the exposure limit (the exposure quotient above
// 1 somewhere) or the attention value (the 24-hour field outdoors), and where: the worst
// pixel of the first it exceeds, from the reference point as the other tables place a point.
TextTable heightsTable(const Site &site, QSize canvas, float metresPerPixel, QPointF reference,
                       Norm norm);

// At most this many maps of single heights in a report: a page holds six.
inline constexpr std::size_t maxHeightMaps = 12;

// The heights that get a map of their own: the plan's plane and every evaluation height, or,
// with more than maxHeightMaps, those with the largest field, in the order of the list.
std::vector<FieldChoice> heightMapChoices(const Site &site, QSize canvas);

// Captions of the report's maps, each naming the field it shows.
QString fieldMapCaption(const Site &site, const FieldChoice &choice);
QString limitsMapCaption(const Site &site, const FieldChoice &choice, Norm norm);

// What the report of a site says, dated `date`, by this version of the program; the window's
// work and a site file on the command line are both reported from their site file.
ReportInput reportInputOf(const SiteFile &file, const QString &siteFileName, const QDate &date);

ReportText reportText(const ReportInput &input);

// Why a report may not be written at pdfPath: a name that does not end in .pdf (any case), or
// the site file it reports on (sitePath, empty when there is none). Nothing when it may.
std::optional<QString> reportPathProblem(const QString &pdfPath, const QString &sitePath);

} // namespace ondaviva
