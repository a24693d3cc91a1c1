/*
 * Changes points between a projected EPSG system and WGS84 through PROJ, and derives from the same
 * change the bearing of geographic north and an area of plausible coordinates. A request goes
 * through setUp, which at first use builds a Change, checked by kindProblem, and keeps it with its
 * area or with the message why there is none; apply then runs the point through it. The free
 * functions that take a system's name build a short-lived MapProjection or a bare Change, so each
 * call pays for the setting up again. Failures travel back as Italian messages in a Read, an
 * optional or an error string.
 */
#include "model/mapprojection.h"

#include "model/messages.h"

#include <QByteArray>
#include <QRectF>
#include <QRegularExpression>

#include <cmath>
#include <memory>
#include <numbers>
#include <proj.h>
#include <utility>

namespace ondaviva {

namespace {

constexpr char wgs84[] = "EPSG:4326";
// A step north small enough to read the bearing at the point, large enough for its digits.
constexpr double northStepDegrees = 0.00001;

struct ContextFree
{
    // unique_ptr calls its deleter for a non-null pointer only, so an object PROJ could not create
    // needs no test here.
    void operator()(PJ_CONTEXT *context) const { proj_context_destroy(context); }
};
struct ProjFree
{
    void operator()(PJ *pj) const { proj_destroy(pj); }
};
using Context = std::unique_ptr<PJ_CONTEXT, ContextFree>;
using Proj = std::unique_ptr<PJ, ProjFree>;

QString unknownCrs(const QString &crs)
{
    return QStringLiteral("Il sistema di riferimento \"%1\" non è conosciuto: bisogna indicarne "
                          "uno con il suo codice EPSG, per esempio EPSG:32632.")
        .arg(quotedValue(crs));
}

// A change between two systems, with a context of its own: PROJ's objects may not be shared
// between threads.
struct Change
{
    // Declared before `pj` on purpose: members are destroyed in reverse order, and a PJ must go
    // before the context it was created in.
    Context context;
    Proj pj;
};

// What a system must be: a projected one (map coordinates in metres), or either that or a
// geographic one (longitude and latitude in degrees).
enum class Kind { Projected, ProjectedOrGeographic };

// Runs from the cheapest test to the dearest: the form of the code, PROJ's lookup, then the type
// found. EPSG:4326 asked for as Projected gets the message on geographic systems; as
// ProjectedOrGeographic it gives nothing, meaning it fits.
std::optional<QString> kindProblem(PJ_CONTEXT *context, const QString &crs, Kind kind)
{
    // An EPSG code and nothing else: PROJ would also take strings that name files of its own.
    static const QRegularExpression epsgCode(QStringLiteral("^EPSG:[0-9]{1,9}$"),
                                             QRegularExpression::CaseInsensitiveOption);
    // Matched after trimming, so " epsg:32632 " passes; whoever hands the code to PROJ later must
    // trim it too.
    if (!epsgCode.match(crs.trimmed()).hasMatch())
        return unknownCrs(crs);
    const Proj system(proj_create(context, crs.trimmed().toUtf8().constData()));
    if (!system)
        return unknownCrs(crs);
    // A vertical or compound system is known to PROJ but of neither kind, and ends in one of the
    // last two messages.
    const PJ_TYPE type = proj_get_type(system.get());
    if (type == PJ_TYPE_PROJECTED_CRS)
        return std::nullopt;
    if (kind == Kind::ProjectedOrGeographic &&
        (type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS))
        return std::nullopt;
    const bool geographic = type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
    // Longitude and latitude in degrees where metres were asked: the usual slip, said as such.
    if (kind == Kind::Projected && geographic)
        return QStringLiteral("%1 è un sistema geografico: serve un sistema proiettato, in metri, "
                              "per esempio EPSG:32632.")
            .arg(quotedValue(crs.trimmed()));
    if (kind == Kind::Projected)
        return QStringLiteral("Il sistema di riferimento \"%1\" non dà coordinate est e nord "
                              "in metri: bisogna indicarne uno proiettato, per esempio "
                              "EPSG:32632.")
            .arg(quotedValue(crs));
    return QStringLiteral("Il sistema di riferimento \"%1\" non dà né coordinate est e nord né "
                          "longitudine e latitudine.")
        .arg(quotedValue(crs));
}

// Gives a change whose forward direction runs from `from` to `to`. `error` is written only on
// failure, and the context must exist before anything else, since both checks and both PJ objects
// are made in it.
std::optional<Change> changeBetween(const QString &from, Kind fromKind, const QString &to,
                                    Kind toKind, QString *error)
{
    Change change{Context(proj_context_create()), nullptr};
    if (!change.context) {
        *error = unknownCrs(from);
        return std::nullopt;
    }
    // Not a word of PROJ's own on the standard error, and never a grid from the network,
    // whatever the environment or proj.ini say.
    proj_log_level(change.context.get(), PJ_LOG_NONE);
    proj_context_set_enable_network(change.context.get(), 0);
    // The source is judged first: with two bad codes the message names `from`.
    for (const auto &[crs, kind] : {std::pair(from, fromKind), std::pair(to, toKind)})
        if (const std::optional<QString> problem = kindProblem(change.context.get(), crs, kind)) {
            *error = *problem;
            return std::nullopt;
        }
    // The null last argument sets no area of interest, so PROJ is free to choose among its
    // candidate operations by where a point lies.
    const Proj raw(proj_create_crs_to_crs(change.context.get(), from.trimmed().toUtf8().constData(),
                                          to.trimmed().toUtf8().constData(), nullptr));
    if (!raw) {
        *error = unknownCrs(from);
        return std::nullopt;
    }
    // East before north, longitude before latitude, whatever the database says.
    change.pj.reset(proj_normalize_for_visualization(change.context.get(), raw.get()));
    // The normalised change is a new object: `raw` is freed on return while `pj` lives on with the
    // context.
    if (!change.pj) {
        *error = unknownCrs(from);
        return std::nullopt;
    }
    return change;
}

// A change from `crs`, a projected system, to WGS84 longitude and latitude, in that order.
std::optional<Change> changeFrom(const QString &crs, QString *error)
{
    return changeBetween(crs, Kind::Projected, QLatin1String(wgs84), Kind::ProjectedOrGeographic,
                         error);
}

// PROJ marks a point it cannot transform with HUGE_VAL, which is infinite, so the finiteness test
// is what turns its failure into an empty result. Height and time go in as zero.
std::optional<QPointF> apply(const Change &change, QPointF point, PJ_DIRECTION direction)
{
    const PJ_COORD out =
        proj_trans(change.pj.get(), direction, proj_coord(point.x(), point.y(), 0.0, 0.0));
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y))
        return std::nullopt;
    return QPointF(out.xy.x, out.xy.y);
}

QString outside(const QString &crs, QPointF point)
{
    return QStringLiteral("Il punto (%1; %2) non si può trasformare nel sistema \"%3\".")
        .arg(point.x(), 0, 'f', 3)
        .arg(point.y(), 0, 'f', 3)
        .arg(quotedValue(crs));
}

// The system's area of use in its own map coordinates, widened as areaOfUseProblem says;
// nothing when PROJ gives none.
std::optional<QRectF> areaOfUse(const Change &change, const QString &crs)
{
    PJ_CONTEXT *context = change.context.get();
    const Proj system(proj_create(context, crs.trimmed().toUtf8().constData()));
    double west = 0.0, south = 0.0, east = 0.0, north = 0.0;
    if (!system ||
        !proj_get_area_of_use(context, system.get(), &west, &south, &east, &north, nullptr))
        return std::nullopt;
    // An area across the antimeridian, or none given (-1000 is PROJ's "unknown").
    if (!(west < east) || !(south < north) || west < -180.0 || east > 180.0)
        return std::nullopt;
    // The area comes in degrees and the change runs forward to degrees, so the inverse direction
    // gives map coordinates. The 21 extra points along each edge matter because a straight edge in
    // degrees is a curve on the map, and its corners alone could miss the extremes.
    double xMin = 0.0, yMin = 0.0, xMax = 0.0, yMax = 0.0;
    if (!proj_trans_bounds(context, change.pj.get(), PJ_INV, west, south, east, north, &xMin, &yMin,
                           &xMax, &yMax, 21) ||
        !std::isfinite(xMin) || !std::isfinite(yMin) || !std::isfinite(xMax) ||
        !std::isfinite(yMax) || !(xMin < xMax) || !(yMin < yMax))
        return std::nullopt;
    const double width = xMax - xMin;
    const double height = yMax - yMin;
    // With eastings from 100 to 300 the width is 200 and the result runs from -100 to 500, three
    // times as wide. QRectF's top() is here the smallest north and bottom() the largest, which
    // areaOfUseProblem relies on.
    return QRectF(QPointF(xMin - width, yMin - height), QPointF(xMax + width, yMax + height));
}

QString metres(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

// Either `change` is set and `error` empty, or `change` is missing and `error` says why.
struct MapProjection::SetUp
{
    std::optional<Change> change;
    QString error;
    // Empty also when the change works but no usable area was found; finite points are then
    // accepted wherever they lie.
    std::optional<QRectF> area;
};

MapProjection::MapProjection(QString crs) : m_crs(std::move(crs)) {}
MapProjection::~MapProjection() = default;
// A copy made after the first use shares the SetUp; one made before it copies a null pointer and
// sets up its own.
MapProjection::MapProjection(const MapProjection &) = default;
MapProjection &MapProjection::operator=(const MapProjection &) = default;

// Fills the mutable m_setUp although const, which is why even const calls may not run on two
// threads. A failure is kept as well, so a bad code is looked up once. `error` is overwritten on
// success too, with an empty string.
const MapProjection::SetUp *MapProjection::setUp(QString *error) const
{
    if (!m_setUp) {
        m_setUp = std::make_shared<SetUp>();
        m_setUp->change = changeFrom(m_crs, &m_setUp->error);
        if (m_setUp->change)
            m_setUp->area = areaOfUse(*m_setUp->change, m_crs);
    }
    *error = m_setUp->error;
    return m_setUp->change ? m_setUp.get() : nullptr;
}

Read<QPointF> MapProjection::changed(QPointF point, bool toLongitudeLatitude) const
{
    QString error;
    const SetUp *set = setUp(&error);
    if (!set)
        return Read<QPointF>::failed(error);
    if (const std::optional<QPointF> out =
            apply(*set->change, point, toLongitudeLatitude ? PJ_FWD : PJ_INV))
        return *out;
    return Read<QPointF>::failed(outside(m_crs, point));
}

Read<QPointF> MapProjection::toLongitudeLatitude(QPointF eastNorth) const
{
    return changed(eastNorth, true);
}

Read<QPointF> MapProjection::fromLongitudeLatitude(QPointF longitudeLatitude) const
{
    return changed(longitudeLatitude, false);
}

// Takes the point to degrees, moves it north by the small step, about 1.1 m on the ground, and
// brings it back to the map.
Read<double> MapProjection::northGridBearing(QPointF eastNorth) const
{
    QString error;
    const SetUp *set = setUp(&error);
    if (!set)
        return Read<double>::failed(error);
    const std::optional<QPointF> here = apply(*set->change, eastNorth, PJ_FWD);
    if (!here)
        return Read<double>::failed(outside(m_crs, eastNorth));
    const std::optional<QPointF> north =
        apply(*set->change, *here + QPointF(0.0, northStepDegrees), PJ_INV);
    if (!north)
        return Read<double>::failed(outside(m_crs, eastNorth));
    // atan2 takes east first and north second, which measures clockwise from grid north: a step of
    // (0, 1.11) gives 0, one of (-0.02, 1.11) about -1.03 degrees.
    const QPointF step = *north - eastNorth;
    return std::atan2(step.x(), step.y()) * 180.0 / std::numbers::pi;
}

// Something returned can also mean that the system itself could not be set up. The borders count
// as inside.
std::optional<QString> MapProjection::areaOfUseProblem(QPointF eastNorth) const
{
    QString error;
    const SetUp *set = setUp(&error);
    if (!set)
        return error;
    const double e = eastNorth.x();
    const double n = eastNorth.y();
    // Must come before the test for a missing area, or a NaN would pass wherever PROJ gives no
    // area.
    if (!std::isfinite(e) || !std::isfinite(n))
        return QStringLiteral("non è un numero finito");
    if (!set->area)
        return std::nullopt;
    const QRectF &a = *set->area;
    if (e >= a.left() && e <= a.right() && n >= a.top() && n <= a.bottom())
        return std::nullopt;
    return QStringLiteral("è fuori dall'area d'uso del sistema \"%1\" (est da %2 a %3 m, nord "
                          "da %4 a %5 m)")
        .arg(quotedValue(m_crs.trimmed()), metres(a.left()), metres(a.right()), metres(a.top()),
             metres(a.bottom()));
}

std::optional<QString> areaOfUseProblem(const QString &crs, QPointF eastNorth)
{
    return MapProjection(crs).areaOfUseProblem(eastNorth);
}

// Builds the whole change to WGS84, so no problem means the transformation can be made, not just
// that the code is known.
std::optional<QString> crsProblem(const QString &crs)
{
    QString error;
    if (!changeFrom(crs, &error))
        return error;
    return std::nullopt;
}

// False also covers an unknown code, a malformed one and a failure of PROJ, so it does not prove
// that `crs` is projected.
bool isGeographicCrs(const QString &crs)
{
    const Context context(proj_context_create());
    if (!context)
        return false;
    proj_log_level(context.get(), PJ_LOG_NONE);
    proj_context_set_enable_network(context.get(), 0);
    static const QRegularExpression epsgCode(QStringLiteral("^EPSG:[0-9]{1,9}$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!epsgCode.match(crs.trimmed()).hasMatch())
        return false;
    const Proj system(proj_create(context.get(), crs.trimmed().toUtf8().constData()));
    if (!system)
        return false;
    const PJ_TYPE type = proj_get_type(system.get());
    return type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS;
}

Read<QPointF> toLongitudeLatitude(const QString &crs, QPointF eastNorth)
{
    return MapProjection(crs).toLongitudeLatitude(eastNorth);
}

// All or nothing: the first point that fails discards those already changed. The projection is set
// up by the first point, so an empty list succeeds without `crs` being looked at.
Read<std::vector<QPointF>> toLongitudeLatitude(const QString &crs,
                                               const std::vector<QPointF> &eastNorth)
{
    const MapProjection projection(crs);
    std::vector<QPointF> out;
    out.reserve(eastNorth.size());
    for (const QPointF point : eastNorth) {
        const Read<QPointF> changed = projection.toLongitudeLatitude(point);
        if (!changed)
            return Read<std::vector<QPointF>>::failed(changed.error());
        out.push_back(*changed);
    }
    return out;
}

Read<std::vector<QPointF>> changeSystem(const QString &from, const QString &to,
                                        const std::vector<QPointF> &points)
{
    QString error;
    // Made before the loop, so a bad code fails here even when there are no points.
    const std::optional<Change> change =
        changeBetween(from, Kind::ProjectedOrGeographic, to, Kind::Projected, &error);
    if (!change)
        return Read<std::vector<QPointF>>::failed(error);
    std::vector<QPointF> out;
    out.reserve(points.size());
    for (const QPointF point : points) {
        const std::optional<QPointF> changed = apply(*change, point, PJ_FWD);
        if (!changed)
            return Read<std::vector<QPointF>>::failed(outside(to, point));
        out.push_back(*changed);
    }
    return out;
}

Read<QPointF> fromLongitudeLatitude(const QString &crs, QPointF longitudeLatitude)
{
    return MapProjection(crs).fromLongitudeLatitude(longitudeLatitude);
}

Read<double> northGridBearing(const QString &crs, QPointF eastNorth)
{
    return MapProjection(crs).northGridBearing(eastNorth);
}

} // namespace ondaviva
