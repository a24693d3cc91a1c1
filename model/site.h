#pragma once

// The site: every antenna placed on the plan, each as the left click that drew its lobes, and
// the points where the field is to be verified. The values are those the lobe plot used, so
// the lobes and the field of a source can be drawn again exactly as they were.

#include "model/antennafile.h"
#include "model/exposure.h"
#include "model/ranges.h"
#include "model/read.h"
#include "model/sharedpoints.h"
#include "model/worksheet.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

// One left click that drew lobes.
struct Source
{
    // The operator's name for it (a table's nome); empty: none given.
    QString label;
    QString antennaName;
    float gainDbi = 0.0f;
    QString lobeKind;     // "1" vertical pattern, "2" horizontal pattern
    SharedPoints outline; // the antenna file's points, the origin first
    float powerW = 0.0f;
    double direction = 0.0; // degrees as typed; the tilt for a vertical pattern
    float originX = 0.0f;   // the clicked point, canvas pixels
    std::int16_t originY = 0;
    float metresPerPixel = 0.0f;
    // Off the plan's plane (horizontal patterns only; a vertical pattern's drawing already is
    // its vertical plane): the electrical centre's height in metres, the mechanical downtilt in
    // degrees (positive downwards) and the vertical cut, the points of a vertical antenna file
    // with the origin first (empty: the same field at every elevation).
    double height = 0.0;
    double mechanicalTilt = 0.0;
    SharedPoints verticalOutline;
    // For compliance: the carrier frequency in MHz (0: not set) and the 24-hour power
    // reduction factor alpha24h (DM 2 dicembre 2014), 0 < alpha <= 1.
    double frequencyMHz = 0.0;
    double alpha24h = 1.0;
    // For the report's antenna pages: the name of the file Apri antenna opened, without its
    // folder (empty: not known), and the electrical downtilt in degrees when a manufacturer's
    // file named it.
    QString antennaFile;
    std::optional<double> electricalTilt;
    // What the manufacturer's file said beside its cuts: the maker and the beamwidths it
    // states, for the report, and how the field reads its vertical cut.
    StatedAntenna stated;

    friend bool operator==(const Source &, const Source &) = default;
};

// Where a verification point stands, after DM 5 ottobre 2016: outdoors, indoors with or
// without windows (walls take 3 dB up to 400 MHz, 6 dB above), or a place where nobody stays
// four hours a day, where only the exposure limit applies.
enum class Environment { Outdoor, IndoorWithWindows, IndoorNoWindows, ExposureOnly };

// A point where the field is verified: canvas pixels, its height in metres (empty: the plan's
// plane) and its environment.
struct VerificationPoint
{
    VerificationPoint() = default;
    VerificationPoint(QPointF where) : at(where) {} // NOLINT: a point is a place first
    VerificationPoint(double x, double y) : at(x, y) {}

    QPointF at;
    std::optional<double> height;
    Environment environment = Environment::Outdoor;
    QString name; // e.g. "Balcone 2° piano"; empty: the point has only its number

    friend bool operator==(const VerificationPoint &, const VerificationPoint &) = default;
};

// A building around the site, from a map layer or drawn on the plan: its outline in canvas
// pixels (it may reach beyond the canvas), the height of its ground above the plan's plane and
// of its eaves above its ground in metres, its floors, the environment of its floors and
// whether its roof is walkable. Floor k is verified 1.50 m above base + k * height / floors; a
// walkable roof 1.50 m above base + height, where only the exposure limit applies.
struct Building
{
    QString name;
    std::vector<QPointF> outline;
    // Courtyards and light wells: rings inside the outline that are not part of the building.
    std::vector<std::vector<QPointF>> holes;
    double base = 0.0;
    double height = 0.0;
    int floors = 1;
    Environment environment = Environment::IndoorWithWindows;
    bool roof = false;
    QString use; // what the building is for, as the layer or the consultant says it

    friend bool operator==(const Building &, const Building &) = default;
};

// Sites and sources compare their points as QPointF does, to a relative 1e-12: far finer than
// the digits of a file or a click.
// Who and where, for the report's first page and the window's title; all empty by default.
struct SiteInfo
{
    QString name;
    QString address;
    QString operatorName; // the operator of the antennas
    QString author;       // the consultant who made the assessment
    QString notes;

    bool isEmpty() const
    {
        return name.isEmpty() && address.isEmpty() && operatorName.isEmpty() && author.isEmpty() &&
               notes.isEmpty();
    }
    friend bool operator==(const SiteInfo &, const SiteInfo &) = default;
};

// A vertical section the site keeps: its ends A and B on the plan in canvas pixels and the
// heights it spans in metres. Its picture is drawn from these whenever it is shown.
struct SiteSection
{
    QPointF a, b;
    double zMin = 0.0;
    double zMax = 0.0;

    friend bool operator==(const SiteSection &, const SiteSection &) = default;
};

struct Site
{
    std::vector<Source> sources;
    std::vector<VerificationPoint> verificationPoints;
    double planeHeight = 0.0; // metres: the height of the plan's floor
    // More heights in metres at which the field is evaluated (the floors of the buildings
    // around); empty: the plan's plane alone.
    std::vector<double> evaluationHeights;
    // The plan as it was opened or pasted, before anything was drawn on it: a PNG as it was
    // read, up to maxPlanSide pixels a side (the canvas's size when it was not scaled to fit);
    // empty when the site does not know it.
    QByteArray planPng;
    // Canvas pixels per plan pixel: canvas point (x, y) is plan pixel (x / planScale,
    // y / planScale), the two top-left corners together; 1 when the plan was not scaled.
    double planScale = 1.0;
    SiteInfo info;
    std::vector<SiteSection> sections; // in the order they were made
    std::vector<Building> buildings;   // in the order they were added

    friend bool operator==(const Site &, const Site &) = default;
};

// Evaluation heights of a building: `floors` floors from the first at `firstFloor` metres,
// `floorToFloor` apart, each 1.50 m above its floor (the height Italian rules verify at).
std::vector<double> buildingHeights(double firstFloor, double floorToFloor, int floors);

// Heights as typed in one box, in the user's number format, separated by ";" or blanks
// ("1,5; 4,5"); each a usable height, at most maxEvaluationHeights. An empty box is no height.
// The message names the box "Quote (m)".
Read<std::vector<double>> heightsFromText(const QString &text);
// The heights as the box shows them.
QString heightsText(const std::vector<double> &heights);

// A site has one scale, the plan's: the site with every source at that scale, so that a
// calibration made after a click applies to its source too.
Site withScale(Site site, float metresPerPixel);

// Heights in metres from 0 up to this, tilts in degrees within -maxTilt ... maxTilt, gains in
// dBi within -maxGainDbi ... maxGainDbi: the bounds of their ranges.
inline constexpr double maxHeightMetres = rangeOf(Quantity::Height).maximum;
inline constexpr double maxTiltDegrees = rangeOf(Quantity::Tilt).maximum;
inline constexpr double maxGainDbi = rangeOf(Quantity::Gain).maximum;

// Whether a value lies in its range: a height, a tilt, a gain, a direction as a site file
// holds it, a frequency, an alpha.
bool usableHeight(double metres);
bool usableTilt(double degrees);
bool usableGain(double dbi);
bool usableDirection(double degrees);
bool usableFrequency(double megahertz);
bool usableAlpha24h(double alpha);

// What is wrong with a value as typed in its box, in Italian naming the box ("Quota del
// piano", "Quota antenna", "Tilt meccanico", "Diagramma verticale"); nothing when usable.
// A vertical cut needs its origin and at least one point off it, all finite, at most
// maxPatternPoints in all.
std::optional<QString> planeHeightProblem(double metres);
std::optional<QString> antennaHeightProblem(double metres);
std::optional<QString> tiltProblem(double degrees);
std::optional<QString> frequencyProblem(double megahertz); // "Frequenza (MHz)"
std::optional<QString> alphaProblem(double alpha);         // "α24h"
std::optional<QString> pointHeightProblem(double metres);  // "Quota del punto"
std::optional<QString> verticalOutlineProblem(std::span<const QPointF> points);
// The first of the above for a site: its plane, then each source in turn.
std::optional<QString> heightProblem(const Site &site);

// The points of a vertical antenna file as a source keeps its vertical cut.
std::vector<QPointF> verticalOutlineOf(const AntennaFile &file);

// Whether the source's field is computed off the antenna's horizontal plane: a horizontal
// pattern standing above or below the plane, tilted, or with a vertical cut. The others keep
// the field in the plane of their drawing.
bool usesHeights(const Source &source, double planeHeight);

// Field levels in V/m, highest first, as a new site starts with them.
inline constexpr std::array<float, 4> defaultSiteLevels{20.0f, 6.0f, 4.0f, 3.0f};

// The source a left click drew: the antenna loaded in the Worksheet and the plot
// computeLobePlot() returned for the click (power, direction, origin). The source turns its
// plot with singlePi(), the Worksheet's piValue since start-up.
Source sourceFromClick(const Worksheet &ws, const LobePlot &plot);

// A pattern in polar form as the antenna load leaves it in the Worksheet: entries
// 1 ... pointCount - 1 of patternRadius and patternAngle, index 0 being the origin.
struct PolarPattern
{
    std::int32_t pointCount = 0;
    float maxRadius = 0.0f;
    std::vector<float> patternRadius;
    std::vector<float> patternAngle;

    friend bool operator==(const PolarPattern &, const PolarPattern &) = default;
};

// The polar form of a source's outline, computed as the antenna load computes it. Empty when
// the outline cannot have come from an antenna file (more than maxPatternPoints points, or an
// origin whose y is no 16-bit integer).
std::optional<PolarPattern> polarPatternOf(const Source &source);

// How the source's plot is turned: the mirror sign and the rotation of its direction.
std::int16_t mirrorSignOf(const Source &source);

// The source's EIRP in watts: its power at the connector times its gain, P · G.
double eirpWatts(const Source &source);
float rotationOf(const Source &source);
// The unit vector on the canvas (y down) along which the plot's file +x axis points: a
// horizontal pattern's boresight.
QPointF boresightOf(const Source &source);

// Distance in metres at which the source's field is 1 V/m.
float referenceDistanceOf(const Source &source);

// The distances the boxes show for the levels, in their order.
std::vector<double> shownDistances(const Source &source, std::span<const float> levels);

// The dots the lobe plot draws for the source at one level (V/m); empty when the pattern has
// fewer than two points, all on the origin, or cannot be rebuilt, and when the scale is not
// positive (no lobe can be drawn then).
std::vector<QPointF> lobeDotsOf(const Source &source, float volts);

} // namespace ondaviva
