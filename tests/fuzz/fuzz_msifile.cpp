// The MSI pattern reader on any bytes: no crash, no sanitizer report, a pattern it accepts keeps
// the promises of msifile.h, and each of its cuts becomes an antenna file that the antenna
// reader reads back as the same antenna.

#include "model/antennafile.h"
#include "model/antennaformats.h"
#include "model/msifile.h"
#include "model/site.h"
#include "model/worksheet.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using namespace ondaviva;

namespace {

bool sameFloat(float a, float b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

void checkCut(const MsiPattern &pattern, MsiCut cut)
{
    const std::vector<std::pair<double, double>> &data =
        cut == MsiCut::Horizontal ? pattern.horizontal : pattern.vertical;
    const std::optional<AntennaFile> antenna = antennaFromMsi(pattern, cut);
    if (!antenna) {
        // Refused only for a missing cut, or a gain no antenna has.
        double smallest = std::numeric_limits<double>::infinity();
        for (const auto &point : data) {
            smallest = std::min(smallest, std::abs(point.second));
        }
        FUZZ_CHECK(!hasCut(pattern, cut) || !usableGain(pattern.gainDbi - smallest));
        return;
    }
    FUZZ_CHECK(hasCut(pattern, cut));
    FUZZ_CHECK(antenna->x.size() == data.size() + 1);
    FUZZ_CHECK(antenna->y.size() == antenna->x.size());
    FUZZ_CHECK(antenna->x[0] == 0.0f && antenna->y[0] == 0.0f);
    FUZZ_CHECK(!antenna->name.isEmpty());
    FUZZ_CHECK(antenna->lobeKind == QLatin1String(cut == MsiCut::Horizontal ? "2" : "1"));
    for (std::size_t i = 1; i < antenna->x.size(); ++i) {
        const double r = std::hypot(double(antenna->x[i]), double(antenna->y[i]));
        FUZZ_CHECK(r <= msiOutlineScale * (1 + 1e-6));
    }

    const QByteArray text = antennaFileText(*antenna);
    const Read<AntennaFile> back = parseAntennaText(text);
    if (!back.ok()) {
        fuzz::note("error", back.error());
    }
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back->name == antenna->name);
    FUZZ_CHECK(back->lobeKind == antenna->lobeKind);
    FUZZ_CHECK(sameFloat(back->gainDbi, antenna->gainDbi));
    FUZZ_CHECK(back->x.size() == antenna->x.size());
    for (std::size_t i = 0; i < antenna->x.size(); ++i) {
        FUZZ_CHECK(sameFloat(back->x[i], antenna->x[i]));
        FUZZ_CHECK(sameFloat(back->y[i], antenna->y[i]));
    }

    // The file it would be saved under stays in the antenna folder.
    const QString fileName = antennaFileNameFor(antenna->name);
    FUZZ_CHECK(fileName.endsWith(QLatin1String(".ant")));
    FUZZ_CHECK(!fileName.contains(QLatin1Char('/')) && !fileName.contains(QLatin1Char('\\')));
    FUZZ_CHECK(!fileName.startsWith(QLatin1Char('.')) && !fileName.contains(QLatin1String("..")));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = QStringLiteral("/tmp/prova.msi");
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const bool msiLike = looksLikeMsi(bytes);
    // Every text is exactly one antenna format's: the window never has to guess.
    int claims = 0;
    for (const AntennaFormat &format : antennaFormats())
        claims += format.recognises(bytes) ? 1 : 0;
    FUZZ_CHECK(claims == 1);
    const Read<MsiPattern> result = parseMsiText(bytes, path);

    FUZZ_CHECK(result.ok() == result.error().isEmpty());
    if (!result.ok()) {
        FUZZ_CHECK(result.error().contains(path));
        return 0;
    }
    // Every pattern read has a block header line.
    FUZZ_CHECK(msiLike);

    const MsiPattern &pattern = *result;
    FUZZ_CHECK(pattern.gainGiven && std::isfinite(pattern.gainDbi));
    FUZZ_CHECK(!pattern.name.isEmpty());
    FUZZ_CHECK(hasCut(pattern, MsiCut::Horizontal) || hasCut(pattern, MsiCut::Vertical));
    for (const auto *cut : {&pattern.horizontal, &pattern.vertical}) {
        FUZZ_CHECK(cut->size() < std::size_t(maxPatternPoints));
        for (const auto &[angle, attenuation] : *cut) {
            FUZZ_CHECK(std::isfinite(angle) && std::abs(angle) <= 360.0);
            FUZZ_CHECK(std::isfinite(attenuation) && attenuation >= 0.0);
        }
    }
    checkCut(pattern, MsiCut::Horizontal);
    checkCut(pattern, MsiCut::Vertical);
    return 0;
}
