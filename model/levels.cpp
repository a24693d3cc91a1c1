/*
 * Carries a set of four field levels between typed text, settings text, captions, legend and
 * drawing order. Typed boxes and settings text pass the same two tests, the Level range and strict
 * decrease, but only the typed route says which box failed; the settings route just gives nothing.
 * The functions that make text or the drawing order take the set as already ordered and do not
 * check it.
 */
#include "model/levels.h"

#include "model/numbers.h"

#include <QLocale>

#include <cmath>

namespace ondaviva {

std::array<FieldLevel, 4> drawingOrder(const FieldLevelSet &levels)
{
    // The copy keeps the order of fieldLevels and whatever else its entries hold; only volts is
    // replaced, with the levels read from the back. The set 20, 6, 4, 3 is laid out as 3, 4, 6,
    // 20.
    std::array<FieldLevel, 4> order = fieldLevels;
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i].volts = levels[levels.size() - 1 - i];
    return order;
}

bool usableLevels(const FieldLevelSet &levels)
{
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (!rangeOf(Quantity::Level).contains(levels[i]))
            return false;
        // Two equal levels are refused too. Written as a negated "less than", the test also
        // refuses a pair with a NaN in it.
        if (i > 0 && !(levels[i] < levels[i - 1]))
            return false;
    }
    return true;
}

Read<FieldLevelSet> levelsFromTexts(const std::array<QString, 4> &texts)
{
    FieldLevelSet levels{};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QString box = QStringLiteral("Livello %1").arg(i + 1);
        const std::optional<double> typed = userNumber(texts[i]);
        // The value kept is a single: that is what must be usable ("1e-50" is 0 as one).
        const float stored = typed ? static_cast<float>(*typed) : 0.0f;
        const ValueRange &range = rangeOf(Quantity::Level);
        if (!typed || !range.contains(stored))
            return Read<FieldLevelSet>::failed(
                QStringLiteral("Nella casella '%1' bisogna inserire un numero di V/m da %2 a %3")
                    .arg(box, range.minimumText(), range.maximumText()));
        levels[i] = stored;
        // i counts from zero, so it is also the one-based number of the box above: at i = 2 the
        // message names Livello 3 and Livello 2.
        if (i > 0 && !(levels[i] < levels[i - 1]))
            return Read<FieldLevelSet>::failed(
                QStringLiteral("Il valore della casella '%1' deve essere minore di quello "
                               "della casella 'Livello %2': i livelli vanno dal più alto al "
                               "più basso")
                    .arg(box)
                    .arg(i));
    }
    return levels;
}

std::array<QString, 4> levelCaptions(const FieldLevelSet &levels)
{
    // The first caption's place is narrow: no blank before the unit.
    std::array<QString, 4> captions;
    for (std::size_t i = 0; i < levels.size(); ++i)
        captions[i] =
            plainNumber(levels[i]) + (i == 0 ? QStringLiteral("V/m") : QStringLiteral(" V/m"));
    return captions;
}

std::array<QString, 4> legendTexts(const FieldLevelSet &levels)
{
    // Columns: 1st and 3rd level on the left, 2nd and 4th on the right; a shorter number is
    // padded so that the units line up.
    const auto column = [](float top, float bottom) {
        QString a = plainNumber(top);
        QString b = plainNumber(bottom);
        // The width is found for each column by itself: with 20, 6, 4, 3 the left column (20 and
        // 4) is two characters wide, the right one (6 and 3) only one.
        const qsizetype width = std::max(a.size(), b.size());
        return std::array<QString, 2>{a.rightJustified(width) + QStringLiteral("V/m"),
                                      b.rightJustified(width) + QStringLiteral("V/m")};
    };
    const auto left = column(levels[0], levels[2]);
    const auto right = column(levels[1], levels[3]);
    return {left[0], left[1], right[0], right[1]};
}

QString levelsText(const FieldLevelSet &levels)
{
    QStringList parts;
    for (float level : levels)
        parts << shortestSingleText(level);
    return parts.join(QLatin1Char(' '));
}

std::optional<FieldLevelSet> levelsFromSettingsText(const QString &text)
{
    // simplified() folds each run of white space into one blank, so extra blanks or line ends in
    // the settings do not add empty parts to the count.
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 4)
        return std::nullopt;
    FieldLevelSet levels{};
    for (std::size_t i = 0; i < levels.size(); ++i) {
        bool ok = false;
        levels[i] = QLocale::c().toFloat(parts[qsizetype(i)], &ok);
        if (!ok)
            return std::nullopt;
    }
    if (!usableLevels(levels))
        return std::nullopt;
    return levels;
}

} // namespace ondaviva
