#pragma once

// GIS files made to hurt their reader, each a few kilobytes: a DXF of blocks nested twelve
// deep (each inserting the one below ten times: 10^12 squares), a GeoPackage whose layer is a
// view without end, a TIFF whose header declares a picture of any size, and GeoJSON whose
// system is named by an address on the network.

#include "tests/maplayersample.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QtEndian>

#include <vector>

namespace ondaviva::test {

inline QByteArray nestedBlocksDxf(int levels = 12)
{
    QByteArray out;
    const auto group = [&](int code, const QByteArray &value) {
        out += QByteArray::number(code) + '\n' + value + '\n';
    };
    const auto number = [](double v) { return QByteArray::number(v); };
    group(0, "SECTION");
    group(2, "HEADER");
    group(0, "ENDSEC");
    group(0, "SECTION");
    group(2, "BLOCKS");
    for (int level = 0; level <= levels; ++level) {
        const QByteArray name = "B" + QByteArray::number(level);
        group(0, "BLOCK");
        group(8, "0");
        group(2, name);
        group(70, "0");
        group(10, "0");
        group(20, "0");
        group(30, "0");
        group(3, name);
        if (level == 0) {
            group(0, "LWPOLYLINE");
            group(8, "0");
            group(90, "4");
            group(70, "1");
            for (const auto &[x, y] : {std::pair(0, 0), {1, 0}, {1, 1}, {0, 1}}) {
                group(10, number(x));
                group(20, number(y));
            }
        } else {
            for (int k = 0; k < 10; ++k) {
                group(0, "INSERT");
                group(8, "0");
                group(2, "B" + QByteArray::number(level - 1));
                group(10, number(2 * k));
                group(20, number(k));
                group(30, "0");
            }
        }
        group(0, "ENDBLK");
        group(8, "0");
    }
    group(0, "ENDSEC");
    group(0, "SECTION");
    group(2, "ENTITIES");
    group(0, "INSERT");
    group(8, "0");
    group(2, "B" + QByteArray::number(levels));
    group(10, "0");
    group(20, "0");
    group(30, "0");
    group(0, "ENDSEC");
    group(0, "EOF");
    return out;
}

// Runs ogrinfo with these arguments; false when it is missing or fails.
inline bool ogrinfo(const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("ogrinfo"));
    if (program.isEmpty())
        return false;
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A GeoPackage whose one layer is a recursive view that never ends, in UTM 32N; empty when
// GDAL's tools could not make it.
inline QString writeEndlessView(const QString &folder, const QString &name)
{
    const QString path = writeLayer(folder, name, utmBuildingsText(),
                                    {"-f", "GPKG", "-a_srs", "EPSG:32632", "-nln", "base"});
    if (path.isEmpty())
        return {};
    for (const char *sql :
         {"CREATE VIEW vista AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
          "SELECT i AS fid, NULL AS geom, 'x' AS nome FROM n",
          "INSERT INTO gpkg_contents (table_name, data_type, identifier, srs_id) VALUES "
          "('vista', 'features', 'vista', 32632)",
          "INSERT INTO gpkg_geometry_columns VALUES ('vista', 'geom', 'POLYGON', 32632, 0, 0)",
          "DELETE FROM gpkg_contents WHERE table_name = 'base'"})
        if (!ogrinfo(
                {QStringLiteral("-q"), path, QStringLiteral("-sql"), QString::fromLatin1(sql)}))
            return {};
    return path;
}

// A one-band TIFF of `width` × `height` pixels whose one strip is left out (a sparse file: a
// few hundred bytes whatever the size), with, when asked, a tie point and a pixel scale of 1 m
// at (514000, 5034480), and GeoKeys naming EPSG:32632.
inline QByteArray tiffBytes(quint32 width, quint32 height, bool transform = true,
                            bool system = true)
{
    struct Entry
    {
        quint16 tag;
        quint16 type;
        quint32 count;
        QByteArray values; // written after the directory when more than 4 bytes
    };
    const auto shorts = [](std::initializer_list<quint16> list) {
        QByteArray b;
        for (const quint16 v : list) {
            char c[2];
            qToLittleEndian(v, c);
            b.append(c, 2);
        }
        return b;
    };
    const auto longs = [](std::initializer_list<quint32> list) {
        QByteArray b;
        for (const quint32 v : list) {
            char c[4];
            qToLittleEndian(v, c);
            b.append(c, 4);
        }
        return b;
    };
    const auto doubles = [](std::initializer_list<double> list) {
        QByteArray b;
        for (const double v : list) {
            char c[8];
            qToLittleEndian(v, c);
            b.append(c, 8);
        }
        return b;
    };
    std::vector<Entry> entries = {
        {256, 4, 1, longs({width})}, {257, 4, 1, longs({height})}, {258, 3, 1, shorts({8, 0})},
        {259, 3, 1, shorts({1, 0})}, {262, 3, 1, shorts({1, 0})},  {273, 4, 1, longs({0})},
        {277, 3, 1, shorts({1, 0})}, {278, 4, 1, longs({height})}, {279, 4, 1, longs({0})},
    };
    if (transform) {
        entries.push_back({33550, 12, 3, doubles({1.0, 1.0, 0.0})});
        entries.push_back({33922, 12, 6, doubles({0, 0, 0, 514000.0, 5034480.0, 0})});
    }
    if (system)
        entries.push_back(
            {34735, 3, 16, shorts({1, 1, 0, 3, 1024, 0, 1, 1, 1025, 0, 1, 1, 3072, 0, 1, 32632})});
    QByteArray out("II*\0", 4);
    out += longs({8});
    out += shorts({quint16(entries.size())});
    const quint32 after = quint32(8 + 2 + 12 * entries.size() + 4);
    QByteArray extra;
    for (const Entry &e : entries) {
        out += shorts({e.tag, e.type}) + longs({e.count});
        if (e.values.size() <= 4) {
            out += e.values.leftJustified(4, '\0');
        } else {
            out += longs({quint32(after + extra.size())});
            extra += e.values;
        }
    }
    out += longs({0});
    return out + extra;
}

// GeoJSON of one square whose "crs" names `crs` (a JSON object's text).
inline QByteArray geoJsonWithCrs(const QByteArray &crs)
{
    return R"({"type":"FeatureCollection","crs":)" + crs +
           R"(,"features":[{"type":"Feature","properties":{"nome":"A","altezza":9},)"
           R"("geometry":{"type":"Polygon","coordinates":[[[514100,5034400],[514120,5034400],)"
           R"([514120,5034380],[514100,5034380],[514100,5034400]]]}}]})";
}

} // namespace ondaviva::test
