#pragma once

// Every number the program shows or reads goes through these helpers. "The user's number
// format" is QLocale(), the default locale: the system locale unless someone called
// QLocale::setDefault() (tests do, to pin the C locale or show the Italian comma).
// QLocale::system() would not follow setDefault(), so it is not used here.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace ondaviva {

// Nearest integer, a half going to the even one (2.5 -> 2, 3.5 -> 4, -0.5 -> 0).
// Empty outside -32768 ... 32767 and for values that are not finite.
std::optional<std::int16_t> toInt16(double value);

// The largest whole number not above the value.
double intFloor(double value);

// Up to 7 significant digits for a single, 15 for a double; no leading blank, no trailing
// zeros, no decimal mark for whole numbers, the decimal separator of QLocale(). Too large or
// too small for fixed notation (decimal exponent below -4, or not below the number of digits)
// gives the classic BASIC form "1E+07", "1.5E-05". The minus sign is "-"; zero never shows
// as "-0".
QString plainNumber(float value);
// The shortest text, "." for the decimal mark, that reads back as the same single (C locale).
QString shortestSingleText(float value);
QString plainNumber(double value);
QString plainNumber(int value);

// The value with a fixed number of decimals, in the user's number format ("4,12" in Italian).
QString fixedNumber(double value, int decimals);

// A number as printed on a canvas: one blank (or the minus sign) before, one blank after.
QString canvasNumber(float value);
QString canvasNumber(double value);
QString canvasNumber(int value);

// The number a text starts with, "." being the decimal mark; 0 when it starts with none.
// Leading blanks are skipped and reading stops at the first character that cannot go on
// ("12,5" -> 12, " 7.5 m" -> 7.5, "1e3" -> 1000, "." -> 0). A number beyond the range of a
// double also gives 0.
double leadingNumber(QStringView text);

// A length the user typed: the leading number, with a comma or a point as the decimal mark,
// so that neither cuts the number short ("12,5" and "12.5" -> 12.5, "10 m" -> 10).
double typedMeasure(QStringView text);

// The text read as a number in the user's number format; empty for a text that is not a
// number, the empty text included, and for infinities. Blanks around the number are accepted;
// group separators are not.
std::optional<double> userNumber(QStringView text);

} // namespace ondaviva
