// The sources table's reader on any bytes: no crash, no sanitizer report; a refusal is one line;
// every source read lands on the canvas with its values in their ranges, and its antenna and name
// written back as Esporta sorgenti writes a cell read as they were.

#include "model/sitefile.h"
#include "model/sitetables.h"
#include "tests/fuzz/fuzzcheck.h"
#include "tests/fuzz/tabletext.h"

#include <QLocale>

#include <cmath>
#include <cstdint>

using namespace ondaviva;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Read<std::vector<SourceRow>> read =
        readSourcesTable(fuzz::inputBytes(data, size), fuzz::tablePlan(), 1.0f);
    fuzz::checkReading(read);
    if (!read)
        return 0;
    QString written = QStringLiteral("nome;est;nord;quota;azimut;potenza;antenna\n");
    for (const SourceRow &source : *read) {
        FUZZ_CHECK(onCanvas(source.originX, source.originY));
        FUZZ_CHECK(std::isfinite(source.map.x()) && std::isfinite(source.map.y()));
        FUZZ_CHECK(source.direction >= 0.0 && source.direction < 360.0);
        FUZZ_CHECK(!antennaHeightProblem(source.height));
        FUZZ_CHECK(!tiltProblem(source.tilt));
        FUZZ_CHECK(std::isfinite(source.powerW) && source.powerW >= 0.0);
        FUZZ_CHECK(!alphaProblem(source.alpha24h));
        FUZZ_CHECK(!source.frequencyMHz || usableFrequency(*source.frequencyMHz));
        FUZZ_CHECK(!source.antenna.isEmpty());
        FUZZ_CHECK(fuzz::boundedText(source.antenna) && fuzz::boundedText(source.name));
        written += fuzz::writtenCell(source.name) + QStringLiteral(";500000;4982900;3;0;1;") +
                   fuzz::writtenCell(source.antenna) + QLatin1Char('\n');
    }
    const Read<std::vector<SourceRow>> back =
        readSourcesTable(written.toUtf8(), fuzz::tablePlan(), 1.0f);
    if (!back)
        fuzz::note("error", back.error());
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back->size() == read->size());
    for (std::size_t i = 0; i < read->size(); ++i) {
        FUZZ_CHECK(back->at(i).name == read->at(i).name);
        FUZZ_CHECK(back->at(i).antenna == read->at(i).antenna);
    }
    return 0;
}
