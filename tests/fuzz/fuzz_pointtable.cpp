// The points table's reader on any bytes: no crash, no sanitizer report; a refusal is one line;
// every point read lies on the canvas with a usable height, and its name written back as the
// program writes a cell reads as it was.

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
    const Read<std::vector<PointRow>> read =
        readPointsTable(fuzz::inputBytes(data, size), fuzz::tablePlan(), 1.0f);
    fuzz::checkReading(read);
    if (!read)
        return 0;
    QString written = QStringLiteral("nome;est;nord\n");
    for (const PointRow &row : *read) {
        const VerificationPoint &point = row.point;
        FUZZ_CHECK(onCanvas(point.at.x(), point.at.y()));
        FUZZ_CHECK(!point.height || !pointHeightProblem(*point.height));
        FUZZ_CHECK(fuzz::boundedText(point.name));
        written += fuzz::writtenCell(point.name) + QStringLiteral(";500000;4982900\n");
    }
    const Read<std::vector<PointRow>> back =
        readPointsTable(written.toUtf8(), fuzz::tablePlan(), 1.0f);
    if (!back)
        fuzz::note("error", back.error());
    FUZZ_CHECK(back.ok());
    FUZZ_CHECK(back->size() == read->size());
    for (std::size_t i = 0; i < read->size(); ++i)
        FUZZ_CHECK(back->at(i).point.name == read->at(i).point.name);
    return 0;
}
