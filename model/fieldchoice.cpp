/*
 * Settles which field of a site is shown (on the plan's plane, at one evaluation height, or the
 * envelope, the largest over the plane and those heights), names that choice in Italian and
 * computes its maps. A requested choice is checked against the site's heights before use. For a
 * map, it becomes one set of 1 V/m outlines per height, each source is scaled by its own factor,
 * and largestFieldMap() reduces the sets to one value per pixel.
 */
#include "model/fieldchoice.h"

#include "model/numbers.h"
#include "model/workprogress.h"

#include <algorithm>
#include <vector>

namespace ondaviva {

FieldChoice defaultFieldChoice(const Site &site)
{
    return site.evaluationHeights.empty() ? FieldChoice::plane() : FieldChoice::envelope();
}

// A chosen height survives only if it exactly equals one of the site's. With heights 1.5 and 10, a
// choice of 10 stays while 3 falls back to the envelope; with no heights, a chosen envelope
// becomes the plane.
FieldChoice fieldChoiceFor(const Site &site, const std::optional<FieldChoice> &chosen)
{
    const std::vector<double> &heights = site.evaluationHeights;
    if (chosen) {
        switch (chosen->kind) {
        case FieldChoice::Kind::Plane:
            return *chosen;
        case FieldChoice::Kind::Height:
            if (std::find(heights.begin(), heights.end(), chosen->height) != heights.end())
                return *chosen;
            break;
        case FieldChoice::Kind::Envelope:
            if (!heights.empty())
                return *chosen;
            break;
        }
    }
    return defaultFieldChoice(site);
}

FieldChoice askedFieldChoice(std::optional<double> height, bool envelope)
{
    // The envelope takes precedence when a height is given as well.
    if (envelope)
        return FieldChoice::envelope();
    if (height)
        return FieldChoice::at(*height);
    return FieldChoice::plane();
}

std::vector<FieldChoice> offeredFieldChoices(const Site &site)
{
    // Heights keep the site's order between the plane and the envelope: 1.5 and 10 give four
    // entries.
    std::vector<FieldChoice> offered{FieldChoice::plane()};
    for (const double height : site.evaluationHeights)
        offered.push_back(FieldChoice::at(height));
    offered.push_back(FieldChoice::envelope());
    return offered;
}

QString fieldChoiceName(const FieldChoice &choice)
{
    switch (choice.kind) {
    case FieldChoice::Kind::Plane:
        return QStringLiteral("Piano della planimetria");
    case FieldChoice::Kind::Height:
        return QStringLiteral("%1 m").arg(plainNumber(choice.height));
    case FieldChoice::Kind::Envelope:
        break;
    }
    return QStringLiteral("Inviluppo");
}

QString fieldChoiceText(const Site &site, const FieldChoice &choice)
{
    switch (choice.kind) {
    case FieldChoice::Kind::Plane:
        return QStringLiteral("sul piano della planimetria (quota %1 m)")
            .arg(plainNumber(site.planeHeight));
    case FieldChoice::Kind::Height:
        return QStringLiteral("alla quota di %1 m").arg(plainNumber(choice.height));
    case FieldChoice::Kind::Envelope:
        break;
    }
    return QStringLiteral("inviluppo sul piano della planimetria e su tutte le quote");
}

FieldMap fieldChoiceMap(const Site &site, const FieldChoice &choice, QSize size,
                        std::span<const double> scales)
{
    // Stopped long work wants no more maps: its outlines are not even worked out.
    if (WorkProgress::thisThreadStopped())
        return largestFieldMap({}, size);
    std::vector<std::vector<SourceOutline>> sets;
    // Factors pair with outlines by index, so scales must follow the order of the site's outlines.
    // Outlines past the end of scales stay at 1 V/m.
    const auto scaled = [&](std::vector<SourceOutline> outlines) {
        for (std::size_t i = 0; i < outlines.size() && i < scales.size(); ++i)
            outlines[i] = scaledOutline(std::move(outlines[i]), scales[i]);
        return outlines;
    };
    switch (choice.kind) {
    case FieldChoice::Kind::Plane:
        sets.push_back(scaled(unitOutlines(site)));
        break;
    case FieldChoice::Kind::Height:
        sets.push_back(scaled(unitOutlinesAt(site, choice.height)));
        break;
    case FieldChoice::Kind::Envelope: {
        // Shares the work common to all heights. Two evaluation heights make three sets, the
        // plane's first.
        const OutlinesByHeight byHeight(site);
        sets.push_back(scaled(byHeight.at(site.planeHeight)));
        for (const double height : site.evaluationHeights)
            sets.push_back(scaled(byHeight.at(height)));
        break;
    }
    }
    // These spans own nothing, so sets must stay alive and unchanged until the map is computed.
    const std::vector<std::span<const SourceOutline>> perHeight(sets.begin(), sets.end());
    return largestFieldMap(perHeight, size);
}

LimitMaps limitMaps(const Site &site, const FieldChoice &choice, Norm norm, QSize size)
{
    LimitMaps maps;
    maps.quotient = fieldChoiceMap(site, choice, size, quotientScales(site, norm));
    // Without an attention value for the norm, daily stays as default-constructed and its map is
    // never computed.
    if (attentionValue(norm))
        maps.daily = fieldChoiceMap(site, choice, size, dailyScales(site));
    return maps;
}

} // namespace ondaviva
