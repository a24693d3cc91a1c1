// The number helpers on any text and any float or double bit pattern. The input is read as
// UTF-8 text for the readers; its first bytes are also taken as a float and a double, and the
// number the text starts with goes through the writers too.

#include "model/numbers.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QLocale>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

using namespace ondaviva;

namespace {

// Rounding to `digits` significant digits moves a value by at most half a unit in the last
// digit; reading the decimal text back rounds once more, to the nearest double.
bool withinDigits(double read, double value, int digits)
{
    const double bound =
        (0.5 * std::pow(10.0, 1 - digits) + 2 * std::numeric_limits<double>::epsilon()) *
        std::abs(value);
    return std::abs(read - value) <= bound;
}

// What the writer may produce: a sign, digits, one decimal mark, an exponent "E+nn"/"E-nn".
bool plainShape(const QString &text, QChar point)
{
    if (text.isEmpty() || text == QLatin1String("-0")) {
        return false;
    }
    const QString mantissa = text.section(QLatin1Char('E'), 0, 0);
    if (mantissa.contains(point) &&
        (mantissa.endsWith(QLatin1Char('0')) || mantissa.endsWith(point))) {
        return false; // trailing zeros or a bare decimal mark
    }
    for (const QChar c : text) {
        if (!(c.isDigit() || c == point || c == QLatin1Char('-') || c == QLatin1Char('+') ||
              c == QLatin1Char('E'))) {
            return false;
        }
    }
    return true;
}

template <typename T> void checkWriter(T value, int digits)
{
    if (!std::isfinite(value)) {
        return;
    }
    QLocale::setDefault(QLocale::c());
    const QString text = plainNumber(value);
    if (!plainShape(text, QLatin1Char('.'))) {
        fuzz::note("plain text", text);
    }
    FUZZ_CHECK(plainShape(text, QLatin1Char('.')));
    FUZZ_CHECK(text.startsWith(QLatin1Char('-')) == (value < 0));

    const QString canvas = canvasNumber(value);
    FUZZ_CHECK(canvas ==
               (value < 0 ? text + QLatin1Char(' ') : QLatin1Char(' ') + text + QLatin1Char(' ')));

    // Rounded to the last digit, the largest doubles print as a number beyond the range.
    if (std::abs(double(value)) > 1.797693134862e308) {
        return;
    }
    const std::optional<double> read = userNumber(text);
    if (!read || !withinDigits(*read, double(value), digits)) {
        fuzz::note("plain text", text);
    }
    FUZZ_CHECK(read);
    FUZZ_CHECK(withinDigits(*read, double(value), digits));
    FUZZ_CHECK(leadingNumber(text) == *read);

    // With the Italian comma the text reads back the same way.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString italian = plainNumber(value);
    QString expected = text;
    expected.replace(QLatin1Char('.'), QLatin1Char(','));
    FUZZ_CHECK(italian == expected);
    const std::optional<double> readItalian = userNumber(italian);
    if (readItalian != read) {
        fuzz::note("italian text", italian);
    }
    FUZZ_CHECK(readItalian == read);
    QLocale::setDefault(QLocale::c());
}

void checkInt16(double value)
{
    // Rounding to nearest (the default mode) takes a half to the even integer.
    const std::optional<std::int16_t> whole = toInt16(value);
    if (!std::isfinite(value)) {
        FUZZ_CHECK(!whole);
        return;
    }
    const double expected = std::nearbyint(value);
    const bool fits = expected >= -32768.0 && expected <= 32767.0;
    FUZZ_CHECK(whole.has_value() == fits);
    if (whole) {
        FUZZ_CHECK(double(*whole) == expected);
        FUZZ_CHECK(std::abs(double(*whole) - value) <= 0.5);
    }
}

void checkReaders(const QString &text)
{
    QLocale::setDefault(QLocale::c());
    const double leading = leadingNumber(text);
    FUZZ_CHECK(std::isfinite(leading));
    // Leading blanks are skipped.
    FUZZ_CHECK(leadingNumber(QLatin1String(" \t") + text) == leading);

    const std::optional<double> user = userNumber(text);
    if (user) {
        FUZZ_CHECK(std::isfinite(*user));
        FUZZ_CHECK(userNumber(QLatin1Char(' ') + text + QLatin1Char(' ')) == user);
    }

    if (std::abs(leading) <= std::numeric_limits<float>::max()) {
        checkWriter(float(leading), 7);
    }
    checkWriter(leading, 15);
    checkInt16(leading);
    if (user) {
        checkInt16(*user);
        if (std::abs(*user) <= std::numeric_limits<float>::max()) {
            checkWriter(float(*user), 7);
        }
        checkWriter(*user, 15);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FUZZ_CHECK(std::fegetround() == FE_TONEAREST);
    QLocale::setDefault(QLocale::c());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    checkReaders(QString::fromUtf8(fuzz::inputBytes(data, size)));

    if (size >= sizeof(float)) {
        float single = 0.0f;
        std::memcpy(&single, data, sizeof single);
        checkWriter(single, 7);
        checkInt16(double(single));
    }
    if (size >= sizeof(double)) {
        double value = 0.0;
        std::memcpy(&value, data, sizeof value);
        checkWriter(value, 15);
        checkInt16(value);
    }
    return 0;
}
