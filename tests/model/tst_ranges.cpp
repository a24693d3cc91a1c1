/*
 * Checks that the table of value ranges, the model's own checks and the messages shown to the user
 * agree on the same bounds. For each range in the table, values at, just inside and just outside
 * its bounds go both to the range and to the check chosen for that quantity, and the two must give
 * the same answer. The step to a neighbouring value depends on whether the range holds whole
 * numbers, floats or doubles. Further tests cover the wrapping of typed compass angles and the
 * wording of the messages.
 */
#include "model/annotationlayout.h"
#include "model/buildings.h"
#include "model/calibration.h"
#include "model/exposure.h"
#include "model/levels.h"
#include "model/ranges.h"
#include "model/site.h"

#include <QLocale>
#include <QTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace ondaviva;

// Lets a Quantity travel through a QVariant, as the test data columns need.
Q_DECLARE_METATYPE(ondaviva::Quantity)

namespace {

// The check each range stands behind, where the model has one of its own.
std::function<bool(double)> checkOf(Quantity quantity)
{
    // Without a default label, compilers that check switches over enums can point out a new
    // quantity not handled here.
    switch (quantity) {
    case Quantity::Height:
        return usableHeight;
    case Quantity::Tilt:
        return usableTilt;
    case Quantity::Gain:
        return usableGain;
    case Quantity::Power:
        // The power goes through the whole computation as text; 17 significant digits bring back
        // the same double, so a value one step off a bound stays off it. Only an error naming
        // "Potenza" counts as a refusal, since the empty worksheet may raise others.
        return [](double watts) {
            const std::array<FieldLevel, 4> levels = fieldLevels;
            const LobePlotResult result =
                computeLobePlot(Worksheet(), QString::number(watts, 'g', 17), QStringLiteral("0"),
                                QPointF(), levels);
            return !result.error.contains(QStringLiteral("Potenza"));
        };
    case Quantity::Direction:
        return usableDirection;
    case Quantity::Frequency:
        return usableFrequency;
    case Quantity::Alpha24h:
        return usableAlpha24h;
    case Quantity::MetresPerPixel:
        return [](double scale) { return usableCalibrationScale(static_cast<float>(scale)); };
    case Quantity::DrawingScale:
        return usableDrawingScale;
    case Quantity::DrawingDpi:
        return usableDrawingDpi;
    case Quantity::Level:
        // Four decreasing levels, the one tried first or last.
        return [](double volts) {
            // The tried value must keep the four levels decreasing, or they would be refused for
            // their order: 10000 gives 10000, 6, 4, 3 and 0.01 gives 20, 6, 4, 0.01. Values from 4
            // to 10 would break that order, but the bounds lie well outside.
            const float v = static_cast<float>(volts);
            return v > 10.0f ? usableLevels({v, 6.0f, 4.0f, 3.0f})
                             : usableLevels({20.0f, 6.0f, 4.0f, v});
        };
    case Quantity::BuildingHeight:
    case Quantity::BuildingFloors:
    case Quantity::BuildingBase:
        // A plain triangle 9 m high, so that the one field replaced decides the answer. Floors are
        // an int: 1.5 would be cut to 1 and pass, so a fraction is turned into -1 instead.
        return [quantity](double value) {
            Building building;
            building.outline = {QPointF(0, 0), QPointF(10, 0), QPointF(0, 10)};
            building.height = 9.0;
            if (quantity == Quantity::BuildingHeight)
                building.height = value;
            else if (quantity == Quantity::BuildingFloors)
                building.floors = int(value) == value ? int(value) : -1;
            else
                building.base = value;
            return !buildingProblem(building);
        };
    // For these, the second comparison in edges() repeats the first.
    case Quantity::DirectionBox:
    case Quantity::FloorToFloor:
    case Quantity::Floors:
    case Quantity::Radius:
        break;
    }
    // The dialog's own check is the range itself.
    return [quantity](double value) { return rangeOf(quantity).contains(value); };
}

// The next value the range can tell apart, up or down.
double step(const ValueRange &range, double value, bool up)
{
    if (range.whole)
        return value + (up ? 1.0 : -1.0);
    // A double's step would be lost once the check narrows the value to float. Above 10000 the
    // next float is about 10000.00098, while the next double rounds back to 10000.
    if (range.single)
        return std::nextafter(static_cast<float>(value),
                              up ? std::numeric_limits<float>::infinity()
                                 : -std::numeric_limits<float>::infinity());
    return std::nextafter(value, up ? std::numeric_limits<double>::infinity()
                                    : -std::numeric_limits<double>::infinity());
}

} // namespace

class TestRanges : public QObject
{
    Q_OBJECT

private slots:
    // Numbers read or written through the default locale then use a decimal point, whatever the
    // machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void edges_data()
    {
        QTest::addColumn<Quantity>("quantity");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("accepted");
        for (const ValueRange &range : valueRanges) {
            // Built from pointer and length, which gives the terminated copy that %s needs.
            const QByteArray name =
                QByteArray(range.caption.data(), qsizetype(range.caption.size()));
            // The quantity's number keeps rows apart when two ranges share a caption.
            const auto row = [&](const char *where, double value, bool accepted) {
                QTest::addRow("%s #%d %s", name.constData(), int(range.quantity), where)
                    << range.quantity << value << accepted;
            };
            // Only the minimum can be excluded: the frequency must be over 0.1, so 0.1 itself is
            // refused there.
            row("minimum", range.minimum, range.minimumIncluded);
            row("below the minimum", step(range, range.minimum, false), false);
            row("above the minimum", step(range, range.minimum, true), true);
            row("maximum", range.maximum, true);
            row("below the maximum", step(range, range.maximum, false), true);
            row("above the maximum", step(range, range.maximum, true), false);
            row("not a number", std::numeric_limits<double>::quiet_NaN(), false);
            row("infinity", std::numeric_limits<double>::infinity(), false);
            // Half above the minimum lies between the bounds, so only its not being whole can
            // refuse it.
            if (range.whole)
                row("a fraction", range.minimum + 0.5, false);
        }
    }

    // Each range's bounds, as the table gives them, are those its check keeps to.
    void edges()
    {
        QFETCH(Quantity, quantity);
        QFETCH(double, value);
        QFETCH(bool, accepted);
        QCOMPARE(rangeOf(quantity).contains(value), accepted);
        // Reached only if the table gave the expected answer, because QCOMPARE leaves the function
        // on failure.
        QCOMPARE(checkOf(quantity)(value), accepted);
    }

    // The direction box's arrows go one step beyond either end and wrap to the other.
    void directionArrows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("shown"); // -1: refused
        // With bounds 0 and 359, typing -1 shows 359 and 360 shows 0, while -2 and 361 are
        // refused.
        const ValueRange &box = rangeOf(Quantity::DirectionBox);
        const int lowest = int(box.minimum);
        const int highest = int(box.maximum);
        QTest::newRow("lowest") << QString::number(lowest) << lowest;
        QTest::newRow("highest") << QString::number(highest) << highest;
        QTest::newRow("below the lowest wraps") << QString::number(lowest - 1) << highest;
        QTest::newRow("above the highest wraps") << QString::number(highest + 1) << lowest;
        QTest::newRow("two below refused") << QString::number(lowest - 2) << -1;
        QTest::newRow("two above refused") << QString::number(highest + 2) << -1;
    }

    void directionArrows()
    {
        QFETCH(QString, typed);
        QFETCH(int, shown);
        // Parsing lets the one step beyond each end through and refuses the rest; wrapping then
        // brings it back into the box's range, so -1 can stand for a refusal.
        const std::optional<std::int16_t> angle = compassAngleFromText(typed);
        QCOMPARE(angle ? int(wrapCompassAngle(*angle)) : -1, shown);
    }

    // The messages name the bounds as the table holds them.
    void messages_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        // Each row passes a value that is refused, since only then is there a message to compare.
        QTest::newRow("plane height")
            << *planeHeightProblem(-1.0)
            << QStringLiteral("Bisogna inserire nella casella 'Quota del piano' un numero di "
                              "metri da 0 a 10000");
        QTest::newRow("tilt") << *tiltProblem(91.0)
                              << QStringLiteral("Bisogna inserire nella casella 'Tilt meccanico' "
                                                "un numero di gradi da -90 a 90 (positivo verso "
                                                "il basso)");
        // The excluded bound itself, which is why the text says "oltre".
        QTest::newRow("frequency")
            << *frequencyProblem(0.1)
            << QStringLiteral("Bisogna inserire nella casella 'Frequenza (MHz)' un numero di MHz "
                              "oltre 0.1 e fino a 300000");
        QTest::newRow("level") << levelsFromTexts({QStringLiteral("0"), {}, {}, {}}).error()
                               << QStringLiteral("Nella casella 'Livello 1' bisogna inserire un "
                                                 "numero di V/m da 0.01 a 10000");
        // The resolution of 96 is acceptable, leaving the scale of 2000000 as the one at fault.
        QTest::newRow("scale") << readDrawingScale(u"2e6", u"96").error
                               << QStringLiteral("Il valore della casella 'Scala 1:' deve essere "
                                                 "un numero da 1 a 1000000.");
        // The power is valid, so the error comes from the direction, which is not a number.
        QTest::newRow("direction box")
            << computeLobePlot(Worksheet(), u"1", u"nord", QPointF(), fieldLevels).error
            << QStringLiteral("Bisogna impostare la direzione dell'antenna con un numero di gradi "
                              "da 0 a 359");
    }

    void messages()
    {
        QFETCH(QString, message);
        QFETCH(QString, expected);
        QCOMPARE(message, expected);
    }
};

QTEST_GUILESS_MAIN(TestRanges)
#include "tst_ranges.moc"
