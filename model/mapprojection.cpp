#include "model/mapprojection.h"

#include <QByteArray>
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
        .arg(crs);
}

// A change between two systems, with a context of its own: PROJ's objects may not be shared
// between threads.
struct Change
{
    Context context;
    Proj pj;
};

// What a system must be: a projected one (map coordinates in metres), or either that or a
// geographic one (longitude and latitude in degrees).
enum class Kind { Projected, ProjectedOrGeographic };

std::optional<QString> kindProblem(PJ_CONTEXT *context, const QString &crs, Kind kind)
{
    // An EPSG code and nothing else: PROJ would also take strings that name files of its own.
    static const QRegularExpression epsgCode(QStringLiteral("^EPSG:[0-9]{1,9}$"),
                                             QRegularExpression::CaseInsensitiveOption);
    if (!epsgCode.match(crs.trimmed()).hasMatch())
        return unknownCrs(crs);
    const Proj system(proj_create(context, crs.trimmed().toUtf8().constData()));
    if (!system)
        return unknownCrs(crs);
    const PJ_TYPE type = proj_get_type(system.get());
    if (type == PJ_TYPE_PROJECTED_CRS)
        return std::nullopt;
    if (kind == Kind::ProjectedOrGeographic &&
        (type == PJ_TYPE_GEOGRAPHIC_2D_CRS || type == PJ_TYPE_GEOGRAPHIC_3D_CRS))
        return std::nullopt;
    if (kind == Kind::Projected)
        return QStringLiteral("Il sistema di riferimento \"%1\" non dà coordinate est e nord "
                              "in metri: bisogna indicarne uno proiettato, per esempio "
                              "EPSG:32632.")
            .arg(crs);
    return QStringLiteral("Il sistema di riferimento \"%1\" non dà né coordinate est e nord né "
                          "longitudine e latitudine.")
        .arg(crs);
}

std::optional<Change> changeBetween(const QString &from, Kind fromKind, const QString &to,
                                    Kind toKind, QString *error)
{
    Change change{Context(proj_context_create()), nullptr};
    if (!change.context) {
        *error = unknownCrs(from);
        return std::nullopt;
    }
    // Not a word of PROJ's own on the standard error.
    proj_log_level(change.context.get(), PJ_LOG_NONE);
    for (const auto &[crs, kind] : {std::pair(from, fromKind), std::pair(to, toKind)})
        if (const std::optional<QString> problem = kindProblem(change.context.get(), crs, kind)) {
            *error = *problem;
            return std::nullopt;
        }
    const Proj raw(proj_create_crs_to_crs(change.context.get(), from.trimmed().toUtf8().constData(),
                                          to.trimmed().toUtf8().constData(), nullptr));
    if (!raw) {
        *error = unknownCrs(from);
        return std::nullopt;
    }
    // East before north, longitude before latitude, whatever the database says.
    change.pj.reset(proj_normalize_for_visualization(change.context.get(), raw.get()));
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
        .arg(crs);
}

} // namespace

struct MapProjection::SetUp
{
    std::optional<Change> change;
    QString error;
};

MapProjection::MapProjection(QString crs) : m_crs(std::move(crs)) {}
MapProjection::~MapProjection() = default;
MapProjection::MapProjection(const MapProjection &) = default;
MapProjection &MapProjection::operator=(const MapProjection &) = default;

const MapProjection::SetUp *MapProjection::setUp(QString *error) const
{
    if (!m_setUp) {
        m_setUp = std::make_shared<SetUp>();
        m_setUp->change = changeFrom(m_crs, &m_setUp->error);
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
    const QPointF step = *north - eastNorth;
    return std::atan2(step.x(), step.y()) * 180.0 / std::numbers::pi;
}

std::optional<QString> crsProblem(const QString &crs)
{
    QString error;
    if (!changeFrom(crs, &error))
        return error;
    return std::nullopt;
}

Read<QPointF> toLongitudeLatitude(const QString &crs, QPointF eastNorth)
{
    return MapProjection(crs).toLongitudeLatitude(eastNorth);
}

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
