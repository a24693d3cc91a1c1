/*
 * Tests a number against one entry of the range table and gives that entry's bounds and caption as
 * text for the messages.
 */
#include "model/ranges.h"

#include "model/numbers.h"

#include <cmath>

namespace ondaviva {

bool ValueRange::contains(double value) const
{
    // Written so that a NaN fails every comparison.
    const bool aboveMinimum = minimumIncluded ? value >= minimum : value > minimum;
    return aboveMinimum && value <= maximum && (!whole || value == std::floor(value));
}

QString ValueRange::minimumText() const
{
    // Narrowing gives back the very single the bound was widened from, so 0.01f is not shown with
    // the extra digits of its double.
    return single ? plainNumber(static_cast<float>(minimum)) : plainNumber(minimum);
}

QString ValueRange::maximumText() const
{
    return single ? plainNumber(static_cast<float>(maximum)) : plainNumber(maximum);
}

QString ValueRange::captionText() const
{
    return QString::fromUtf8(caption.data(), qsizetype(caption.size()));
}

} // namespace ondaviva
