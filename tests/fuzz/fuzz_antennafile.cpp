// The antenna file reader on any bytes: no crash, no sanitizer report, and what it accepts can
// be stored and written back as the same antenna.

#include "model/antennafile.h"
#include "model/msifile.h"
#include "model/site.h"
#include "model/worksheet.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QLocale>

#include <cmath>
#include <cstdint>
#include <memory>

using namespace ondaviva;

namespace {

// A text field the writer keeps as it is: no double quote, no control character.
bool writtenAsIs(const QString &text)
{
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c.category() == QChar::Other_Control) {
            return false;
        }
    }
    return true;
}

bool sameFloat(float a, float b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = QStringLiteral("prova.ant");
    const Read<AntennaFile> result = parseAntennaText(fuzz::inputBytes(data, size), path);

    // Either an antenna or an error naming the file, never both.
    FUZZ_CHECK(result.ok() == result.error().isEmpty());
    if (!result.ok()) {
        FUZZ_CHECK(result.error().contains(path));
        return 0;
    }
    const AntennaFile &antenna = *result;
    FUZZ_CHECK(antenna.x.size() == antenna.y.size());
    FUZZ_CHECK(antenna.x.size() <= std::size_t(maxPatternPoints));
    FUZZ_CHECK(usableGain(antenna.gainDbi));
    FUZZ_CHECK(antenna.lobeKind == QLatin1String("1") || antenna.lobeKind == QLatin1String("2"));
    for (std::size_t i = 0; i < antenna.x.size(); ++i) {
        FUZZ_CHECK(std::isfinite(antenna.x[i]) && std::isfinite(antenna.y[i]));
    }

    // A read antenna can always be stored. The Worksheet is large: keep one.
    static const auto ws = std::make_unique<Worksheet>();
    FUZZ_CHECK(storeAntenna(*ws, antenna, path));
    FUZZ_CHECK(ws->pointCount == std::int32_t(antenna.x.size()));

    // Written and read again, it comes back field for field.
    if (!writtenAsIs(antenna.name) || !writtenAsIs(antenna.lobeKind)) {
        return 0;
    }
    const Read<AntennaFile> back = parseAntennaText(antennaFileText(antenna));
    if (!back.ok()) {
        fuzz::note("error", back.error());
    }
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back->name == antenna.name);
    FUZZ_CHECK(back->lobeKind == antenna.lobeKind);
    FUZZ_CHECK(sameFloat(back->gainDbi, antenna.gainDbi));
    FUZZ_CHECK(back->x.size() == antenna.x.size());
    for (std::size_t i = 0; i < antenna.x.size(); ++i) {
        FUZZ_CHECK(sameFloat(back->x[i], antenna.x[i]));
        FUZZ_CHECK(sameFloat(back->y[i], antenna.y[i]));
    }
    return 0;
}
