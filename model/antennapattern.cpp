/*
 * Turns a cut's points into angle and level samples, finds the peak and the half-power edges, and
 * puts the figures into text. cutFigures() does the measuring: it walks the samples both ways
 * round the circle with edgeOffset(), which relies on them being sorted and free of repeated
 * directions. belowPeakAt() reads the same samples at a given angle, and frontToBackDb() is one
 * such reading. antennaSheets() groups a site's sources by antenna and measures the cuts once per
 * group; antennaSheetLines() then only formats what a sheet holds.
 */
#include "model/antennapattern.h"

#include "model/numbers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ondaviva {

namespace {

// Directions closer than this are one: the same angle reached from two points of a file.
constexpr double sameDirectionDegrees = 1e-9;
// Points within 0.001 dB of each other lie at one level: a file's points are singles.
const double sameLevelRatio = std::pow(10.0, -0.001 / 20.0);

// The angle within (-180, 180].
double withinHalfTurn(double degrees)
{
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction of a
    // full turn is enough: 270 becomes -90. The lower test includes -180 itself, which becomes
    // 180, so the direction straight behind has one value only.
    double d = std::fmod(degrees, 360.0);
    if (d <= -180.0)
        d += 360.0;
    else if (d > 180.0)
        d -= 360.0;
    return d;
}

double degreesOf(QPointF offset)
{
    // atan2 gives -pi for a point straight behind whose y is negative zero; the folding turns that
    // into 180, the same as for a positive zero.
    return withinHalfTurn(std::atan2(offset.y(), offset.x()) * 180.0 / std::numbers::pi);
}

// The half-power edge on one side of the peak (+1 towards larger angles, -1 towards smaller),
// as its distance in degrees from the peak; empty when the field stays above half power for
// 180 degrees.
std::optional<double> edgeOffset(const std::vector<CutSample> &samples, std::size_t peak, int side)
{
    const std::size_t n = samples.size();
    double previousOffset = 0.0;
    double previousDb = samples[peak].belowPeakDb;
    // Visits the other samples once each, going round the end of the list, and stops at the first
    // one at or below half power. A side lobe that rises above half power again further out
    // therefore does not widen the beam.
    for (std::size_t step = 1; step < n; ++step) {
        const std::size_t j = side > 0 ? (peak + step) % n : (peak + n - step) % n;
        // The difference of two angles can be nearly -360, and adding 720 keeps the fmod result
        // positive. From a peak at 170 up to a sample at -170: -340 + 720 = 380, which gives an
        // offset of 20.
        const double offset =
            std::fmod(side * (samples[j].degrees - samples[peak].degrees) + 720.0, 360.0);
        const double db = samples[j].belowPeakDb;
        if (db >= halfPowerDb) {
            // previousDb is still under half power here, since the peak sample lies within 0.001
            // dB of 0 and the loop goes on only below the limit, so the divisor is positive. With
            // 2 dB at 20 degrees and 4 dB at 30, the edge falls at 20 + 1.0103 / 2 * 10, about
            // 25.05.
            const double edge = previousOffset + (halfPowerDb - previousDb) / (db - previousDb) *
                                                     (offset - previousOffset);
            return edge <= 180.0 ? std::optional<double>(edge) : std::nullopt;
        }
        // Tested after the crossing, because a sample beyond 180 degrees may still close a segment
        // whose crossing lies before 180.
        if (offset >= 180.0)
            return std::nullopt;
        previousOffset = offset;
        previousDb = db;
    }
    return std::nullopt;
}

// Two sources use one antenna when everything the antenna's page shows of it is the same.
bool sameAntenna(const Source &a, const Source &b)
{
    // The comparison is exact, gain and outline points included. Frequency and electrical tilt are
    // left out on purpose of the grouping: sources that differ only in these share a sheet, and
    // antennaSheets() gathers their values there.
    return a.antennaName == b.antennaName && a.antennaFile == b.antennaFile &&
           a.gainDbi == b.gainDbi && a.lobeKind == b.lobeKind && a.outline == b.outline &&
           a.verticalOutline == b.verticalOutline && a.stated == b.stated;
}

AntennaSheet sheetOf(const Source &source)
{
    AntennaSheet sheet;
    sheet.name = source.antennaName;
    sheet.file = source.antennaFile;
    sheet.gainDbi = source.gainDbi;
    sheet.stated = source.stated;
    // A lobe kind of "1" marks the main outline as a vertical cut, so horizontal stays empty and
    // so does the front-to-back ratio. For other kinds verticalOutline may be empty, and
    // cutFigures() then returns nothing for it.
    if (source.lobeKind == QLatin1String("1")) {
        sheet.vertical = cutFigures(source.outline);
    } else {
        sheet.horizontal = cutFigures(source.outline);
        sheet.vertical = cutFigures(source.verticalOutline);
    }
    if (sheet.horizontal)
        sheet.frontToBackDb = frontToBackDb(*sheet.horizontal);
    return sheet;
}

QString degreesText(double degrees)
{
    return fixedNumber(degrees, 1) + QStringLiteral("°");
}

QString workedOutWidth(const std::optional<CutFigures> &cut)
{
    // The two cases without a number stay apart in the text: no cut to measure, or a cut that
    // lacks a half-power edge on at least one side.
    if (!cut)
        return QStringLiteral("diagramma non disponibile");
    if (const std::optional<double> width = cut->beamwidthDegrees())
        return degreesText(*width);
    return QStringLiteral("nessuna (il campo non scende di 3 dB entro 180° dal massimo)");
}

// The width worked out from the cut, and beside it the one the file states, when it does.
QString beamwidthLine(const QString &caption, const std::optional<CutFigures> &cut,
                      std::optional<double> stated)
{
    QString line = QStringLiteral("Apertura a -3 dB %1: %2").arg(caption, workedOutWidth(cut));
    if (stated)
        line += QStringLiteral("; dichiarata nel file: %1°").arg(plainNumber(*stated));
    return line;
}

} // namespace

std::optional<double> CutFigures::beamwidthDegrees() const
{
    if (!lowerEdgeDegrees || !upperEdgeDegrees)
        return std::nullopt;
    // The edges may run past 180, so a plain difference is right without folding: edges at 140 and
    // 200 give 60. Folding 200 to -160 first would give a negative width.
    return *upperEdgeDegrees - *lowerEdgeDegrees;
}

std::optional<CutFigures> cutFigures(std::span<const QPointF> outline)
{
    if (outline.size() < 2)
        return std::nullopt;
    const QPointF origin = outline.front();
    double farthest = 0.0;
    std::vector<std::pair<double, double>> points; // (degrees, distance), in the file's order
    points.reserve(outline.size() - 1);
    for (const QPointF &point : outline.subspan(1)) {
        const QPointF offset = point - origin;
        const double distance = std::hypot(offset.x(), offset.y());
        // Written as a negation so that a NaN distance is dropped too. A point on the origin would
        // also send log10 to minus infinity further down.
        if (!(distance > 0.0) || !std::isfinite(distance))
            continue;
        points.emplace_back(degreesOf(offset), distance);
        farthest = std::max(farthest, distance);
    }
    if (points.empty())
        return std::nullopt;
    // Samples the file gives one level may differ in the last digits of their points.
    const double peakDegrees = std::find_if(points.begin(), points.end(), [&](const auto &p) {
                                   // The farthest point itself passes this test, so the search
                                   // finds one whenever points is not empty. It must run before
                                   // the sort, while the points are still in the file's order, or
                                   // a tie would go to the smallest angle.
                                   return p.second >= farthest * sameLevelRatio;
                               })->first;

    std::stable_sort(points.begin(), points.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    CutFigures cut;
    cut.peakDegrees = peakDegrees;
    cut.samples.reserve(points.size());
    for (const auto &[degrees, distance] : points) {
        // The ratio is at most 1, so the level is never below 0: half the distance gives about
        // 6.02 dB.
        const double db = -20.0 * std::log10(distance / farthest);
        // Sorting has put equal directions side by side, so comparing with the last kept sample
        // finds them. The smaller level is the stronger field. Without the merge, edgeOffset()
        // could meet two levels at one angle.
        if (!cut.samples.empty() && degrees - cut.samples.back().degrees < sameDirectionDegrees) {
            cut.samples.back().belowPeakDb = std::min(cut.samples.back().belowPeakDb, db);
            continue;
        }
        cut.samples.push_back({degrees, db});
    }

    // The peak's own point may have been merged into a neighbour's sample, so its angle is matched
    // with the same tolerance as the merge, which makes sure that a sample is found.
    const auto peak = std::find_if(cut.samples.begin(), cut.samples.end(), [&](const CutSample &s) {
        return std::abs(s.degrees - peakDegrees) < sameDirectionDegrees;
    });
    const auto peakIndex = std::size_t(peak - cut.samples.begin());
    if (const std::optional<double> upper = edgeOffset(cut.samples, peakIndex, +1))
        cut.upperEdgeDegrees = peakDegrees + *upper;
    // edgeOffset() returns a distance on both sides, hence the subtraction here. The sums are not
    // folded: a peak at 170 with an upper distance of 30 gives 200.
    if (const std::optional<double> lower = edgeOffset(cut.samples, peakIndex, -1))
        cut.lowerEdgeDegrees = peakDegrees - *lower;
    return cut;
}

double belowPeakAt(const CutFigures &cut, double degrees)
{
    const std::vector<CutSample> &samples = cut.samples;
    if (samples.empty())
        return 0.0;
    const double d = withinHalfTurn(degrees);
    const auto above = std::lower_bound(samples.begin(), samples.end(), d,
                                        [](const CutSample &s, double v) { return s.degrees < v; });
    // lower_bound gives the first sample not below d, so a sample hit exactly is answered here
    // without interpolating.
    if (above != samples.end() && above->degrees - d < sameDirectionDegrees)
        return above->belowPeakDb;
    // The neighbours either side, across +-180 when the angle lies beyond the first or last.
    CutSample before = above == samples.begin() ? samples.back() : *(above - 1);
    CutSample after = above == samples.end() ? samples.front() : *above;
    // The borrowed neighbour is moved by a full turn so that the angles keep rising. With samples
    // at -170 and 170 and d = 180, before is 170, after becomes 190 and t is 0.5. A lone sample is
    // its own neighbour on both sides, and its level answers for every direction.
    if (above == samples.begin())
        before.degrees -= 360.0;
    if (above == samples.end())
        after.degrees += 360.0;
    // Keeps the division below from a span of no width.
    if (!(after.degrees > before.degrees))
        return before.belowPeakDb;
    const double t = (d - before.degrees) / (after.degrees - before.degrees);
    return before.belowPeakDb + t * (after.belowPeakDb - before.belowPeakDb);
}

double frontToBackDb(const CutFigures &cut)
{
    return belowPeakAt(cut, cut.peakDegrees + 180.0);
}

std::vector<AntennaSheet> antennaSheets(const Site &site)
{
    std::vector<AntennaSheet> sheets;
    std::vector<std::size_t> firstUse; // the source each sheet was made from
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        std::size_t k = 0;
        // Compares with the source each sheet came from, since a sheet does not hold the outlines.
        // The cuts are measured only when no sheet matches.
        while (k < sheets.size() && !sameAntenna(site.sources[firstUse[k]], source))
            ++k;
        if (k == sheets.size()) {
            sheets.push_back(sheetOf(source));
            firstUse.push_back(i);
        }
        AntennaSheet &sheet = sheets[k];
        sheet.sourceNumbers.push_back(int(i) + 1);
        // A frequency of 0 means that the source names none, and equal values are listed once.
        if (source.frequencyMHz != 0.0 &&
            std::find(sheet.frequenciesMHz.begin(), sheet.frequenciesMHz.end(),
                      source.frequencyMHz) == sheet.frequenciesMHz.end())
            sheet.frequenciesMHz.push_back(source.frequencyMHz);
        // The first source that names a tilt sets it for the sheet; a different tilt in a later
        // source is not shown.
        if (!sheet.electricalTilt)
            sheet.electricalTilt = source.electricalTilt;
    }
    return sheets;
}

QStringList antennaSheetLines(const AntennaSheet &sheet)
{
    QStringList lines;
    lines << QStringLiteral("Antenna: %1").arg(sheet.name);
    lines << QStringLiteral("File: %1")
                 .arg(sheet.file.isEmpty() ? QStringLiteral("non indicato") : sheet.file);
    if (!sheet.stated.make.isEmpty())
        lines << QStringLiteral("Costruttore: %1").arg(sheet.stated.make);
    lines << QStringLiteral("Guadagno: %1 dBi").arg(fixedNumber(sheet.gainDbi, 2));
    if (sheet.frequenciesMHz.empty()) {
        lines << QStringLiteral("Frequenza: non indicata");
    } else {
        QStringList frequencies;
        for (const double megahertz : sheet.frequenciesMHz)
            frequencies << plainNumber(megahertz);
        lines << QStringLiteral("Frequenza: %1 MHz").arg(frequencies.join(QStringLiteral(" / ")));
    }
    if (sheet.electricalTilt)
        lines << QStringLiteral("Tilt elettrico: %1°").arg(plainNumber(*sheet.electricalTilt));
    lines << beamwidthLine(QStringLiteral("orizzontale"), sheet.horizontal,
                           sheet.stated.horizontalWidth);
    lines << beamwidthLine(QStringLiteral("verticale"), sheet.vertical, sheet.stated.verticalWidth);
    lines << (sheet.frontToBackDb
                  ? QStringLiteral("Rapporto avanti-indietro: %1 dB")
                        .arg(fixedNumber(*sheet.frontToBackDb, 1))
                  : QStringLiteral("Rapporto avanti-indietro: diagramma orizzontale non "
                                   "disponibile"));
    if (sheet.horizontal)
        lines << QStringLiteral("Massimo del diagramma orizzontale a %1")
                     .arg(degreesText(sheet.horizontal->peakDegrees));
    if (sheet.vertical)
        lines << QStringLiteral("Massimo del diagramma verticale a %1")
                     .arg(degreesText(sheet.vertical->peakDegrees));
    if (sheet.stated.verticalLiftDb != 0.0)
        lines << QStringLiteral("I due diagrammi si incrociano all'orizzonte, sulla direzione "
                                "della sorgente, %1 dB sotto il massimo del verticale: il campo "
                                "li segue entrambi come li dà il file.")
                     .arg(fixedNumber(sheet.stated.verticalLiftDb, 2));
    lines << QStringLiteral("Angoli orizzontali in senso orario dalla direzione della sorgente, "
                            "verticali positivi sotto l'orizzonte.");
    QStringList sources;
    for (const int number : sheet.sourceNumbers)
        sources << QStringLiteral("S%1").arg(number);
    lines << QStringLiteral("Sorgenti: %1").arg(sources.join(QStringLiteral(", ")));
    return lines;
}

} // namespace ondaviva
