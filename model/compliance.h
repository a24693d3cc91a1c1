#pragma once

// Whether a site complies with the limits: the exposure limit by frequency, the attention
// value on the 24-hour field (alpha24h, walls), after the Italian norms or ICNIRP 2020.

#include "model/field.h"
#include "model/mapcoordinates.h"
#include "model/site.h"

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

enum class Norm {
    It2024,    // DPCM 8 luglio 2003 as amended by L. 214/2023 (the default)
    It2003,    // DPCM 8 luglio 2003 with the 24-hour average of L. 221/2012 (6 V/m)
    Icnirp2020 // ICNIRP 2020, general public, whole body
};

// A site that names no norm is verified after this one.
inline constexpr Norm defaultNorm = Norm::It2024;

// The norm's name in site files and on the command line ("it-2024", "it-2003",
// "icnirp-2020"), and back; empty for a name that is none.
QString normId(Norm norm);
std::optional<Norm> normFromId(const QString &id);
// Every norm's name, in the order the user is offered them.
QStringList normIds();
// The norm as the user reads it, with its legal source.
QString normTitle(Norm norm);

// The exposure limit (ICNIRP: the reference level) in V/m at f MHz, 0.1 < f <= 300,000.
double exposureLimit(Norm norm, double frequencyMHz);
// The attention value (and quality objective) in V/m, at every frequency; none for ICNIRP.
std::optional<double> attentionValue(Norm norm);
// The share of a source's E^2 that reaches a point through its walls: 1 outdoors, indoors with
// windows and where only the limit applies; without windows 10^-0.3 up to 400 MHz, 10^-0.6
// above.
double wallFactor(Environment environment, double frequencyMHz);

// The environment's name in site files and on the command line ("outdoor",
// "indoorWithWindows", "indoorNoWindows", "exposureOnly"), and back; and as the user reads it
// ("esterno", "interno con finestre", "interno senza finestre", "solo limite di esposizione").
QString environmentId(Environment environment);
std::optional<Environment> environmentFromId(const QString &id);
QString environmentText(Environment environment);

// The height a point is verified at: its own, else the plan's plane.
double heightOf(const VerificationPoint &point, const Site &site);

// Each source's field at each verification point, at the point's height, in V/m: one row a
// point, one value a source.
std::vector<std::vector<double>> sourceFieldsAtPoints(const Site &site);

// The total field sqrt(sum E_i^2) at each verification point, at the point's height: the one
// value every table, label and map shows for a point.
std::vector<double> totalFieldsAtPoints(const Site &site);

struct PointVerdict
{
    double field = 0.0;                // sqrt(sum E_i^2)
    double exposureQuotient = 0.0;     // sum (E_i / L(f_i))^2
    std::optional<double> field24h;    // sqrt(sum alpha_i a_i E_i^2); none for ICNIRP
    std::optional<int> dominantSource; // the largest term of the quotient; none without sources
    bool limitHolds = true;
    bool attentionHolds = true;
    bool complies = true;
};

// A floor of a building, or its walkable roof, as it is verified.
struct BuildingLevel
{
    double height = 0.0; // metres above the plan's plane: 1.50 m above the floor
    double bottom = 0.0; // the floor itself, and the next one up (the eaves for the last)
    double top = 0.0;
    Environment environment = Environment::IndoorWithWindows;
    bool roof = false;
};

// One floor's (or the roof's) verdict: its largest total field, 24-hour field and exposure
// quotient, each with the pixel where it is reached.
struct LevelVerdict
{
    BuildingLevel level;
    double field = 0.0;
    QPointF fieldAt; // canvas points: a pixel's centre, or a point of a small building's outline
    std::optional<double> field24h; // none for ICNIRP
    QPointF field24hAt;
    double exposureQuotient = 0.0;
    QPointF quotientAt;
    std::optional<int> antennaInside; // a source standing in the floor's volume
    bool limitHolds = true;
    bool attentionHolds = true;
    bool complies = true;
    int pixels = 0; // how many pixels of the canvas it covers
    int points = 0; // how many points it was verified at: its pixels, or else its outline's
};

struct BuildingVerdict
{
    std::vector<LevelVerdict> levels; // as buildingLevels() gives them
    bool complies = true;             // every level
    // The level with the largest exposure quotient, for a map's one value a building.
    std::optional<int> worst;
};

struct SiteVerification
{
    Norm norm = defaultNorm;
    std::optional<double> attentionValue;
    bool complies = true; // every point and every building
    std::vector<PointVerdict> points;
    std::vector<BuildingVerdict> buildings; // in the site's order
};

// Why the site cannot be verified: a source without its frequency (named by its number and
// antenna). Nothing when it can.
std::optional<QString> unverifiableProblem(const Site &site);

// The verdict of a place in `environment` where each source's field is `fields` (V/m, in the
// site's order): the one rule for points and buildings' floors alike.
PointVerdict verdictOf(const Site &site, Norm norm, Environment environment,
                       std::span<const double> fields);

// The verdicts of every point and every building; the site must be verifiable.
SiteVerification verifySite(const Site &site, Norm norm);

// Each source's factor for fieldChoiceMap(): 1 / L(f) for the map of sqrt(Q), whose outline
// at 1 is the limit's; sqrt(alpha24h) for the 24-hour field outdoors.
std::vector<double> quotientScales(const Site &site, Norm norm);
std::vector<double> dailyScales(const Site &site);

// One sentence for the whole site: every point complies, or which do not and what they
// exceed; the points are numbered from 1.
QString complianceSentence(const SiteVerification &verification);

// A point's verdict in words: "conforme", "supera il limite di esposizione", "supera il valore
// di attenzione", or both.
QString verdictText(const PointVerdict &verdict);

// What the command line prints: one JSON object, as set out for --verifica. A georeferenced
// site adds its "crs" and each point's "east", "north" (metres, to the millimetre), "latitude"
// and "longitude" (WGS84, 7 decimals).
QByteArray verificationJson(const Site &site, const SiteVerification &verification,
                            const std::optional<SiteCoordinates> &coordinates = std::nullopt);

} // namespace ondaviva
