#pragma once

// What both table fuzzers check of a reading: a refusal is one printable line quoting values cut
// short; what is read names its rows as a spreadsheet numbers them, in their order, with texts
// within a site's bounds.

#include "model/messages.h"
#include "model/read.h"
#include "model/sitetables.h"
#include "tests/fuzz/fuzzcheck.h"

#include <vector>

namespace ondaviva::fuzz {

// The plan of the tests: 1 m a pixel, north up, canvas (0, 0) at E 499900, N 4983000.
inline const Georeference &tablePlan()
{
    static const Georeference plan{QStringLiteral("EPSG:32632"), 499900.0, 4983000.0, 0.0,
                                   Georeference::From::ControlPoints};
    return plan;
}

template <typename RowValue> void checkReading(const Read<std::vector<RowValue>> &read)
{
    FUZZ_CHECK(read.ok() == read.error().isEmpty());
    if (!read.ok()) {
        const QString error = read.error();
        if (oneLine(error) != error || error.size() > 1000)
            note("error", error);
        FUZZ_CHECK(oneLine(error) == error);
        // The longest message's own words and a few values of 60 characters.
        FUZZ_CHECK(error.size() <= 1000);
        return;
    }
    FUZZ_CHECK(!read->empty());
    FUZZ_CHECK(read->size() <= std::size_t(maxTableRows));
    int previous = 1;
    for (const RowValue &row : *read) {
        FUZZ_CHECK(row.row > previous);
        FUZZ_CHECK(row.row <= maxTableRows + 1);
        previous = row.row;
    }
}

inline bool boundedText(const QString &text)
{
    return text.size() <= maxTableCellChars && !text.contains(QChar(0));
}

// The cell as a table the program writes holds it: marked, and quoted.
inline QString writtenCell(const QString &text)
{
    QString cell = spreadsheetSafeText(text);
    cell.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + cell + QLatin1Char('"');
}

} // namespace ondaviva::fuzz
