/*
 * Converts between numbers and text in both directions, and rounds to 16-bit integers. Display
 * text funnels through one formatter that puts in the decimal separator of the default locale, and
 * canvas text is that same result padded with blanks. Reading has two paths: a lenient scan that
 * takes the number at the start of a text, and a strict one that needs the whole text to fit the
 * locale. The default locale is looked up anew on every call, so a change to it shows in the next
 * result.
 */
#include "model/numbers.h"

#include <QLocale>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace ondaviva {

namespace {

// Shortest general form with the given significant digits, the way classic BASIC prints a
// number: fixed notation for exponents from -5 to digits - 1, otherwise "1E+07".
template <typename T> QString generalText(T value, int digits)
{
    // Negative zero compares equal to 0, so this assignment drops its sign.
    if (value == 0) {
        value = 0; // no "-0"
    }
    char buffer[64];
    // With an explicit precision, the general format drops trailing zeros itself: 2.50 gives
    // "2.5". The 64 characters are ample for the 15 digits, sign, point and exponent of the
    // longest text.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    const QString point = QLocale().decimalPoint();
    if (point != QLatin1String(".")) {
        text.replace(QLatin1Char('.'), point);
    }
    return text;
}

QString withBlanks(const QString &plain)
{
    // The minus sign takes the place of the leading blank: 5 becomes " 5 " and -5 becomes "-5 ".
    return plain.startsWith(QLatin1Char('-')) ? plain + QLatin1Char(' ')
                                              : QLatin1Char(' ') + plain + QLatin1Char(' ');
}

bool isDigit(QChar c)
{
    // ASCII digits only, which keeps the casts to char in leadingNumber() lossless;
    // QChar::isDigit() would also accept digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

} // namespace

std::optional<std::int16_t> toInt16(double value)
{
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    double whole = std::floor(value);
    const double fraction = value - whole;
    // The fraction is measured up from the floor, also below zero: -2.5 has floor -3 and fraction
    // 0.5, and -3 is odd, so it becomes -2. fmod gives -1 for a negative odd number, hence the
    // test against 0 and not 1.
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(whole, 2.0) != 0.0)) {
        whole += 1.0;
    }
    // Checked after rounding, so 32767.4 passes and 32767.5, rounded to 32768, does not. It must
    // precede the cast, which is undefined for a value out of range.
    if (whole < std::numeric_limits<std::int16_t>::min() ||
        whole > std::numeric_limits<std::int16_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(whole);
}

double intFloor(double value)
{
    return std::floor(value);
}

QString shortestSingleText(float value)
{
    std::array<char, 32> buffer{};
    // Without a precision, to_chars picks the fewest digits that identify the float; widening to
    // double first would turn 0.1f into "0.10000000149011612".
    const auto written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return QString::fromLatin1(buffer.data(), written.ptr - buffer.data());
}

QString plainNumber(float value)
{
    return generalText(value, 7);
}

QString plainNumber(double value)
{
    return generalText(value, 15);
}

QString plainNumber(int value)
{
    return QString::number(value);
}

QString canvasNumber(float value)
{
    return withBlanks(plainNumber(value));
}

QString canvasNumber(double value)
{
    return withBlanks(plainNumber(value));
}

QString canvasNumber(int value)
{
    return withBlanks(plainNumber(value));
}

double leadingNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                     text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n'))) {
        ++i;
    }

    std::string number;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        if (text[i] == QLatin1Char('-')) {
            // Only a minus is copied, because from_chars rejects a leading plus.
            number += '-';
        }
        ++i;
    }
    bool anyDigit = false;
    while (i < n && isDigit(text[i])) {
        number += static_cast<char>(text[i].unicode());
        anyDigit = true;
        ++i;
    }
    if (i < n && text[i] == QLatin1Char('.')) {
        number += '.';
        ++i;
        while (i < n && isDigit(text[i])) {
            number += static_cast<char>(text[i].unicode());
            anyDigit = true;
            ++i;
        }
    }
    // Catches a lone sign or point, while "5." and ".5" both go on.
    if (!anyDigit) {
        return 0.0;
    }
    // An exponent counts only when at least one digit follows it: "2e" reads as 2.
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        // A separate index collects the exponent, so an incomplete one such as "2e+" leaves the
        // number already gathered untouched.
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == QLatin1Char('-') || text[j] == QLatin1Char('+'))) {
            exponent += static_cast<char>(text[j].unicode());
            ++j;
        }
        if (j < n && isDigit(text[j])) {
            while (j < n && isDigit(text[j])) {
                exponent += static_cast<char>(text[j].unicode());
                ++j;
            }
            number += exponent;
        }
    }

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec != std::errc()) {
        return 0.0; // too large or too small for a double
    }
    return value;
}

QString fixedNumber(double value, int decimals)
{
    QLocale locale;
    // Keeps 1234.5 as "1234,50" in Italian, not "1.234,50".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

double typedMeasure(QStringView text)
{
    // The first comma is a decimal mark; any separator after it ends the number anyway.
    QString pointed = text.toString();
    const qsizetype comma = pointed.indexOf(QLatin1Char(','));
    if (comma >= 0)
        pointed[comma] = QLatin1Char('.');
    return leadingNumber(pointed);
}

std::optional<double> userNumber(QStringView text)
{
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    // No group separators: the program never writes them, and reading them turns a typed
    // "0.500" into 500 in Italian and "0,500" into 500 in English.
    QLocale locale;
    // Added to the locale's existing options rather than replacing them.
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace ondaviva
