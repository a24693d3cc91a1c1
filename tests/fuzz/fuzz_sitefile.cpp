// The site file reader on any bytes: no crash, no sanitizer report; either a file or an error
// naming it; what it accepts holds to the reader's rules, and is written back as a text that
// reads as the same file and writes as the same text.

#include "model/buildings.h"
#include "model/calibration.h"
#include "model/levels.h"
#include "model/mapprojection.h"
#include "model/messages.h"
#include "model/numbers.h"
#include "model/ranges.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "model/worksheet.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QLocale>

#include <cmath>
#include <cstdint>

using namespace ondaviva;

namespace {

bool finitePoint(const QPointF &point)
{
    // Checked before isSingle() on outline points, which converts the coordinates to float.
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// A coordinate read as a single keeps a single's value.
bool isSingle(double value)
{
    // Widening a float to double is exact, so only the narrowing can change the value: 0.5 passes,
    // while the double 0.1 comes back as about 0.1000000015 and fails.
    return static_cast<double>(static_cast<float>(value)) == value;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Runs once before the inputs, so that number text does not depend on the locale of the
    // machine.
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = QStringLiteral("prova.ondaviva");
    const Read<SiteFile> result = parseSiteFile(fuzz::inputBytes(data, size), path);

    // Exactly one of the two holds: a value with no error text, or an error that says something.
    FUZZ_CHECK(result.ok() == result.error().isEmpty());
    if (!result.ok()) {
        FUZZ_CHECK(result.error().contains(path));
        // One line, whatever the file holds.
        if (result.error() != oneLine(result.error())) {
            // Noted ahead of the check, which would otherwise fail without showing the text.
            fuzz::note("error", result.error());
        }
        FUZZ_CHECK(result.error() == oneLine(result.error()));
        // A refusal ends the run here, as there is no file to look into.
        return 0;
    }
    const SiteFile &file = *result;
    FUZZ_CHECK(usableCalibrationScale(file.metresPerPixel));
    FUZZ_CHECK(file.site.sources.size() <= std::size_t(maxSiteSources));
    FUZZ_CHECK(file.site.verificationPoints.size() <= std::size_t(maxSitePoints));
    FUZZ_CHECK(usableLevels(file.levels));
    // This helper returns a problem, so an empty result is the good case; areaOfUseProblem() and
    // buildingProblem() below work the same way.
    FUZZ_CHECK(!heightProblem(file.site));
    // Calibration, drawing scale and georeference are each optional and are held to their limits
    // only when present.
    if (file.calibration) {
        const SiteCalibration &c = *file.calibration;
        FUZZ_CHECK(onCanvas(c.calib1X, c.calib1Y) && onCanvas(c.calib2X, c.calib2Y) &&
                   onCanvas(c.refX, c.refY));
    }
    if (file.drawingScale) {
        FUZZ_CHECK(usableDrawingScale(file.drawingScale->scale) &&
                   usableDrawingDpi(file.drawingScale->dpi));
    }
    if (file.georeference) {
        const Georeference &g = *file.georeference;
        // A system PROJ knows (else it names the problem), and the canvas's corner within its
        // area of use.
        FUZZ_CHECK(!areaOfUseProblem(g.crs, QPointF(g.east0, g.north0)));
        FUZZ_CHECK(std::abs(g.rotation) <= 360.0);
    }
    // Zero is excluded as well as negative values, and NaN fails both comparisons.
    FUZZ_CHECK(file.site.planScale > 0.0 && file.site.planScale <= maxPlanScale);
    FUZZ_CHECK(file.site.evaluationHeights.size() <= std::size_t(maxEvaluationHeights));
    for (const double height : file.site.evaluationHeights) {
        FUZZ_CHECK(usableHeight(height));
    }
    const SiteInfo &info = file.site.info;
    FUZZ_CHECK(info.notes.size() <= maxSiteNotesLength);
    for (const QString *text : {&info.name, &info.address, &info.operatorName, &info.author}) {
        FUZZ_CHECK(text->size() <= maxSiteTextLength);
    }
    for (const Source &source : file.site.sources) {
        FUZZ_CHECK(source.lobeKind == QLatin1String("1") || source.lobeKind == QLatin1String("2"));
        FUZZ_CHECK(usableGain(source.gainDbi));
        FUZZ_CHECK(std::isfinite(source.powerW) && source.powerW >= 0.0f);
        FUZZ_CHECK(usableDirection(source.direction));
        // Zero is accepted beside the usable frequencies, so code that divides by the frequency
        // must handle it.
        FUZZ_CHECK(source.frequencyMHz == 0.0 || usableFrequency(source.frequencyMHz));
        FUZZ_CHECK(usableAlpha24h(source.alpha24h));
        FUZZ_CHECK(onCanvas(source.originX, source.originY));
        // Exact equality on purpose: every source carries the file's own scale, not a rounded or
        // recomputed one.
        FUZZ_CHECK(source.metresPerPixel == file.metresPerPixel);
        // Must come before front() below, which is undefined on an empty vector.
        FUZZ_CHECK(!source.outline.empty());
        FUZZ_CHECK(source.outline.size() <= std::size_t(maxPatternPoints));
        // The first outline point's y must round into 16 bits: 32767.4 gives 32767 and passes,
        // while 32767.5 goes to the even 32768 and is out of range.
        FUZZ_CHECK(toInt16(source.outline.front().y()).has_value());
        for (const QPointF &point : source.outline) {
            FUZZ_CHECK(finitePoint(point) && isSingle(point.x()) && isSingle(point.y()));
        }
        // A vertical cut, when kept, has a point off its origin.
        FUZZ_CHECK(source.verticalOutline.empty() || source.verticalOutline.size() >= 2);
        for (const QPointF &point : source.verticalOutline) {
            FUZZ_CHECK(finitePoint(point) && isSingle(point.x()) && isSingle(point.y()));
        }
    }
    for (const VerificationPoint &point : file.site.verificationPoints) {
        FUZZ_CHECK(onCanvas(point.at.x(), point.at.y()));
        // A point without a height is valid; only a height that is given has to be usable.
        FUZZ_CHECK(!point.height || usableHeight(*point.height));
    }
    FUZZ_CHECK(file.site.sections.size() <= std::size_t(maxSiteSections));
    for (const SiteSection &section : file.site.sections) {
        FUZZ_CHECK(onCanvas(section.a.x(), section.a.y()) &&
                   onCanvas(section.b.x(), section.b.y()));
        // QPointF compares with a small tolerance, so ends that differ only by rounding count as
        // the same point and fail.
        FUZZ_CHECK(section.a != section.b);
        FUZZ_CHECK(usableHeight(section.zMin) && usableHeight(section.zMax));
        // Strict, so a section from 3 to 3 is refused as having no height.
        FUZZ_CHECK(section.zMin < section.zMax);
    }
    FUZZ_CHECK(file.site.buildings.size() <= std::size_t(maxSiteBuildings));
    for (const Building &building : file.site.buildings) {
        FUZZ_CHECK(!buildingProblem(building));
        FUZZ_CHECK(building.name.size() <= maxSiteTextLength);
        for (const QPointF &corner : building.outline) {
            // Corners have their own coordinate limit here, not the onCanvas() test used for
            // sources, points and sections.
            FUZZ_CHECK(std::abs(corner.x()) <= maxBuildingCoordinate &&
                       std::abs(corner.y()) <= maxBuildingCoordinate);
        }
    }
    // Empty means no picture. Otherwise only the eight signature bytes are compared; the image is
    // not decoded.
    FUZZ_CHECK(file.canvasPng.isEmpty() || file.canvasPng.startsWith("\x89PNG\r\n\x1A\n"));
    FUZZ_CHECK(file.site.planPng.isEmpty() || file.site.planPng.startsWith("\x89PNG\r\n\x1A\n"));

    // Written, it reads back as the same file, and writes as the same text.
    const QByteArray text = siteFileText(file);
    // Parsed from the written text, not from the input, which may spell the same file differently.
    const Read<SiteFile> back = parseSiteFile(text, path);
    if (!back.ok()) {
        fuzz::note("error", back.error());
    }
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(*back == file);
    // Compared with the first written text, so writing must settle after one pass: a number that
    // lost a digit at each save would show up here.
    FUZZ_CHECK(siteFileText(*back) == text);
    return 0;
}
