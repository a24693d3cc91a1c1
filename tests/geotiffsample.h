#pragma once

#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace ondaviva::test {

// A picture of `size` pixels written as a TIFF by gdal_translate, with the options given
// (e.g. -a_srs EPSG:32632 -a_ullr W N E S); empty when it could not be made. The picture is
// white with a black top-left pixel, which shows where the plan begins.
inline QString writeGeoTiff(const QString &folder, const QString &name, QSize size,
                            const QStringList &options)
{
    const QString translate = QStandardPaths::findExecutable(QStringLiteral("gdal_translate"));
    if (translate.isEmpty())
        return {};
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    const QString png = folder + QStringLiteral("/") + name + QStringLiteral(".png");
    const QString tif = folder + QStringLiteral("/") + name;
    if (!picture.save(png, "PNG"))
        return {};
    QProcess process;
    process.start(translate, QStringList{QStringLiteral("-q"), QStringLiteral("-of"),
                                         QStringLiteral("GTiff")} +
                                 options + QStringList{png, tif});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return tif;
}

// The corner and the extent of the tests' plans in UTM 32N: 640 m × 480 m from E 514000,
// N 5034480 at the top left.
inline QStringList utmPlanOptions(bool withSystem = true)
{
    QStringList options;
    if (withSystem)
        options << QStringLiteral("-a_srs") << QStringLiteral("EPSG:32632");
    options << QStringLiteral("-a_ullr") << QStringLiteral("514000") << QStringLiteral("5034480")
            << QStringLiteral("514640") << QStringLiteral("5034000");
    return options;
}

} // namespace ondaviva::test
