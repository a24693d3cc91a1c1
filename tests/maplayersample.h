#pragma once

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace ondaviva::test {

// Two buildings in UTM 32N as GeoJSON text, without a "crs" member: a rectangle from canvas
// (100.25, 79.5) to (120.25, 99.5) of the tests' plans (1 m a pixel from E 514000, N 5034480),
// 12.5 m high on 4 floors, named "Scuola"; and two triangles, 6 m high, floors not given.
inline QByteArray utmBuildingsText()
{
    return R"({"type":"FeatureCollection","features":[
{"type":"Feature","properties":{"nome":"Scuola","altezza":12.5,"piani":4},
 "geometry":{"type":"Polygon","coordinates":[[[514100.25,5034400.5],[514120.25,5034400.5],
 [514120.25,5034380.5],[514100.25,5034380.5],[514100.25,5034400.5]]]}},
{"type":"Feature","properties":{"nome":"Due corpi","altezza":6,"piani":null},
 "geometry":{"type":"MultiPolygon","coordinates":[
 [[[514200,5034400],[514210,5034400],[514210,5034390],[514200,5034400]]],
 [[[514300,5034300],[514310,5034300],[514310,5034290],[514300,5034300]]]]}}
]})";
}

// Runs ogr2ogr with these arguments; false when it is missing or fails.
inline bool ogr2ogr(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ogr2ogr"));
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A layer written by ogr2ogr from GeoJSON text: `options` before the output and the input
// (e.g. -f GPKG -a_srs EPSG:32632); empty when it could not be made.
inline QString writeLayer(const QString &folder, const QString &name, const QByteArray &geoJson,
                          const QStringList &options)
{
    const QString source = folder + QStringLiteral("/") + name + QStringLiteral(".source.geojson");
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(geoJson) != geoJson.size())
        return {};
    file.close();
    const QString out = folder + QStringLiteral("/") + name;
    return ogr2ogr(options + QStringList{out, source}) ? out : QString();
}

} // namespace ondaviva::test
