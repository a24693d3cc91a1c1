/*
 * Checks how the model's number functions round, format and read values. Most tests come in pairs:
 * a `_data` slot fills a table of named rows, and the slot of the same name runs once for each
 * row, fetching its columns by name. The formatting functions and `userNumber` depend on the
 * application-wide default locale, the one state the tests share, so `init` and `cleanup` reset it
 * around every run. `leadingNumber` is tested as the counterpart that keeps the decimal point in
 * any locale.
 */
#include "model/numbers.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace ondaviva;

// Test columns store their values by meta-type, so addColumn and QFETCH need these optional types
// declared.
Q_DECLARE_METATYPE(std::optional<std::int16_t>)
Q_DECLARE_METATYPE(std::optional<double>)

class TestNumbers : public QObject
{
    Q_OBJECT

private slots:
    // userNumber and plainNumber follow QLocale(), the default locale: each test starts in
    // the C locale and any test that changes it is put back afterwards.
    void init() { QLocale::setDefault(QLocale::c()); }
    // A failing QCOMPARE returns from the test function at once, so a reset written at the end of
    // a test would be skipped; cleanup runs even then.
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }

    // Qt Test pairs a slot with its table by name alone: renaming one of the two leaves the test
    // without rows.
    void toInt16_data();
    void toInt16();
    void intFloor_data();
    void intFloor();
    void plainSingle_data();
    void plainSingle();
    void plainDouble_data();
    void plainDouble();
    void plainInt();
    void canvasNumbers();
    void leadingNumber_data();
    void leadingNumber();
    void userNumber_data();
    void userNumber();
    void italianComma();
};

// Rounding is to the nearest whole number, ties going to the even neighbour. A result outside
// -32768 to 32767, or an input that is not finite, gives an empty optional.
void TestNumbers::toInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<std::optional<std::int16_t>>("expected");

    const double inf = std::numeric_limits<double>::infinity();
    using R = std::optional<std::int16_t>;
    // 2.5 and 3.5 together pin the tie rule: rounding ties away from zero would give 3 and 4,
    // truncating 2 and 3; only ties to even give 2 and 4.
    QTest::newRow("2.5 to even 2") << 2.5 << R(2);
    QTest::newRow("3.5 to even 4") << 3.5 << R(4);
    QTest::newRow("-0.5 to 0") << -0.5 << R(0);
    QTest::newRow("-2.5 to -2") << -2.5 << R(-2);
    QTest::newRow("-3.5 to -4") << -3.5 << R(-4);
    QTest::newRow("2.4999 down") << 2.4999 << R(2);
    QTest::newRow("2.5001 up") << 2.5001 << R(3);
    QTest::newRow("-7.6") << -7.6 << R(-8);
    QTest::newRow("whole") << 240.0 << R(240);
    // The range applies to the rounded value: 32767.4 is above the largest int16 but rounds down
    // to 32767.
    QTest::newRow("32767.4 fits") << 32767.4 << R(32767);
    // A tie between 32767, odd, and 32768, even: it goes to 32768, which no longer fits.
    QTest::newRow("32767.5 rounds out") << 32767.5 << R();
    // The same tie rule at the other end keeps the value in: of -32768 and -32769 the even one is
    // -32768, the lowest int16.
    QTest::newRow("-32768.5 to even -32768") << -32768.5 << R(-32768);
    QTest::newRow("-32768.6 rounds out") << -32768.6 << R();
    QTest::newRow("1e9") << 1e9 << R();
    // NaN compares false with both bounds, so a test for "too low or too high" alone would let it
    // through to the conversion.
    QTest::newRow("nan") << std::nan("") << R();
    QTest::newRow("+inf") << inf << R();
    QTest::newRow("-inf") << -inf << R();
}

void TestNumbers::toInt16()
{
    QFETCH(double, value);
    QFETCH(std::optional<std::int16_t>, expected);
    // The namespace must be written out: inside the class, a plain toInt16 finds the test slot of
    // that name, which hides the function under test. The same holds for intFloor, leadingNumber
    // and userNumber.
    QCOMPARE(ondaviva::toInt16(value), expected);
}

void TestNumbers::intFloor_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("positive") << 324.99 << 324.0;
    // Tells a floor from a truncation, which would drop the fraction and give 0.
    QTest::newRow("negative goes down") << -0.5 << -1.0;
    QTest::newRow("whole") << 5.0 << 5.0;
}

void TestNumbers::intFloor()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(ondaviva::intFloor(value), expected);
}

// A float is shown with at most seven significant digits and no trailing zeros. It turns to
// exponent form when its whole part needs more than seven digits or its first digit comes after
// the fourth decimal place.
void TestNumbers::plainSingle_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2.15") << 2.15f << "2.15";
    QTest::newRow("pi to 7 digits") << 3.1415927f << "3.141593";
    QTest::newRow("32.5") << 32.5f << "32.5";
    QTest::newRow("whole 5") << 5.0f << "5";
    QTest::newRow("zero") << 0.0f << "0";
    // Negative zero has its sign bit set and would commonly print as "-0"; the text must be that
    // of plain zero.
    QTest::newRow("minus zero") << -0.0f << "0";
    QTest::newRow("-3") << -3.0f << "-3";
    // The nearest float to 0.1 is about 0.1000000015; the cut at seven digits hides the
    // difference.
    QTest::newRow("0.1 without noise") << 0.1f << "0.1";
    QTest::newRow("seven digits whole") << 1234567.0f << "1234567";
    // 10000000 has eight digits, one more than a float is given, while 1234567 in the row above
    // still fits. The exponent has a sign and at least two digits.
    QTest::newRow("1e7 exponent") << 1e7f << "1E+07";
    QTest::newRow("big rounded") << 12345678.0f << "1.234568E+07";
    QTest::newRow("0.0001 fixed") << 0.0001f << "0.0001";
    QTest::newRow("0.00001 exponent") << 0.00001f << "1E-05";
    QTest::newRow("negative fraction") << -0.25f << "-0.25";
}

void TestNumbers::plainSingle()
{
    QFETCH(float, value);
    QFETCH(QString, expected);
    // The argument's type decides the precision: the same call with a double shows up to 15
    // digits, so value must stay a float here.
    QCOMPARE(plainNumber(value), expected);
}

void TestNumbers::plainDouble_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("32.5") << 32.5 << "32.5";
    QTest::newRow("4.9") << 4.9 << "4.9";
    QTest::newRow("0.1") << 0.1 << "0.1";
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("15 digits") << 3.14159265358979 << "3.14159265358979";
    // The sixteenth digit, 3, is rounded away.
    QTest::newRow("pi rounded to 15") << 3.141592653589793 << "3.14159265358979";
    QTest::newRow("whole") << 1234.0 << "1234";
    // Widening a float to double keeps its exact value, so 15 digits bring out the error that
    // seven hide: 2.15 becomes 2.15000009536743. A float must reach plainNumber unwidened to read
    // as typed.
    QTest::newRow("single widened") << double(2.15f) << "2.15000009536743";
    QTest::newRow("1e15 exponent") << 1e15 << "1E+15";
}

void TestNumbers::plainDouble()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(plainNumber(value), expected);
}

void TestNumbers::plainInt()
{
    QCOMPARE(plainNumber(0), QStringLiteral("0"));
    QCOMPARE(plainNumber(-42), QStringLiteral("-42"));
    QCOMPARE(plainNumber(1234567), QStringLiteral("1234567"));
}

// A blank takes the place of the minus sign when the number is zero or positive, and another blank
// always follows the digits. The rows go through int, float and double arguments.
void TestNumbers::canvasNumbers()
{
    QCOMPARE(canvasNumber(50), QStringLiteral(" 50 "));
    QCOMPARE(canvasNumber(-3), QStringLiteral("-3 "));
    QCOMPARE(canvasNumber(0), QStringLiteral(" 0 "));
    QCOMPARE(canvasNumber(2.5f), QStringLiteral(" 2.5 "));
    QCOMPARE(canvasNumber(-0.5), QStringLiteral("-0.5 "));
}

// Reads as much of the start of the text as forms a number, after any blanks or tabs, and ignores
// the rest. Text with no number at its start gives 0, so the result cannot tell "abc" from a typed
// "0".
void TestNumbers::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("comma stops") << "12,5" << 12.0;
    QTest::newRow("blanks and unit") << " 7.5 m" << 7.5;
    QTest::newRow("tab before") << "\t3" << 3.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("negative then letters") << "-2.5x" << -2.5;
    QTest::newRow("plus sign") << "+4" << 4.0;
    QTest::newRow("exponent") << "1e3" << 1000.0;
    // An "e" without digits after it is not part of the number: reading falls back to the 2 before
    // it.
    QTest::newRow("exponent without digits") << "2e" << 2.0;
    QTest::newRow("lone point") << "." << 0.0;
    QTest::newRow("lone minus") << "-" << 0.0;
    QTest::newRow("starts with point") << ".5" << 0.5;
    QTest::newRow("point then letters") << "3.x" << 3.0;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    // A value too large for a double gives 0, not infinity.
    QTest::newRow("beyond double") << "1e999" << 0.0;
}

void TestNumbers::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(ondaviva::leadingNumber(text), expected);
}

// Here the whole text must be one finite number, apart from blanks around it; anything else gives
// an empty optional. That is stricter than leadingNumber, which reads "5 W" as 5.
void TestNumbers::userNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("expected");
    using R = std::optional<double>;
    QTest::newRow("whole") << "C"
                           << "10" << R(10.0);
    QTest::newRow("decimal") << "C"
                             << "2.5" << R(2.5);
    QTest::newRow("negative") << "C"
                              << "-1" << R(-1.0);
    QTest::newRow("blanks around") << "C"
                                   << " 5 " << R(5.0);
    QTest::newRow("empty") << "C"
                           << "" << R();
    QTest::newRow("only blanks") << "C"
                                 << "   " << R();
    QTest::newRow("letters") << "C"
                             << "abc" << R();
    QTest::newRow("number then letters") << "C"
                                         << "5 W" << R();
    QTest::newRow("comma in C locale") << "C"
                                       << "2,5" << R();
    // Common parsers read "inf" and "nan" as valid doubles, so these need refusing on their own.
    QTest::newRow("infinity") << "C"
                              << "inf" << R();
    QTest::newRow("nan") << "C"
                         << "nan" << R();

    // Where "." or "," is a group separator, a typed "0.500" or "0,500" would otherwise be
    // read as 500: the separator is refused and the decimal mark is read.
    QTest::newRow("it: decimal comma") << "it_IT"
                                       << "0,5" << R(0.5);
    QTest::newRow("it: comma, blanks around") << "it_IT"
                                              << " 2,5 " << R(2.5);
    QTest::newRow("it: negative") << "it_IT"
                                  << "-0,25" << R(-0.25);
    QTest::newRow("it: point grouping 0.500") << "it_IT"
                                              << "0.500" << R();
    QTest::newRow("it: point grouping 1.000") << "it_IT"
                                              << "1.000" << R();
    QTest::newRow("it: grouping and comma") << "it_IT"
                                            << "1.000,5" << R();
    // Correct grouping is refused as well, not only the ambiguous single group.
    QTest::newRow("it: two groups") << "it_IT"
                                    << "12.345.678" << R();
    QTest::newRow("en: decimal point") << "en_US"
                                       << "0.5" << R(0.5);
    QTest::newRow("en: negative") << "en_US"
                                  << "-2.25" << R(-2.25);
    QTest::newRow("en: comma grouping 0,500") << "en_US"
                                              << "0,500" << R();
    QTest::newRow("en: comma grouping 1,000") << "en_US"
                                              << "1,000" << R();
    QTest::newRow("en: grouping and point") << "en_US"
                                            << "1,000.5" << R();
    QTest::newRow("C: comma grouping 1,000") << "C"
                                             << "1,000" << R();
}

void TestNumbers::userNumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, expected);
    QLocale::setDefault(QLocale(locale));
    // QLocale falls back to another locale when it does not know a name; without this check the
    // row would then be tested against the wrong separators.
    QCOMPARE(QLocale().name(), locale);
    QCOMPARE(ondaviva::userNumber(text), expected);
}

// One locale across the functions: output and userNumber use the comma, while leadingNumber stops
// at it.
void TestNumbers::italianComma()
{
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    QCOMPARE(plainNumber(2.15f), QStringLiteral("2,15"));
    QCOMPARE(plainNumber(32.5), QStringLiteral("32,5"));
    QCOMPARE(plainNumber(1234567.0f), QStringLiteral("1234567")); // no group separator
    QCOMPARE(canvasNumber(-0.5f), QStringLiteral("-0,5 "));
    QCOMPARE(ondaviva::userNumber(u"2,5"), std::optional<double>(2.5));
    // The antenna file and the calibration box keep "." whatever the locale.
    QCOMPARE(ondaviva::leadingNumber(u"2,5"), 2.0);
    QCOMPARE(ondaviva::leadingNumber(u"2.5"), 2.5);
}

// The guiless main needs no window system. The moc file included after it is required because a
// class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
