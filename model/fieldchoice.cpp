#include "model/fieldchoice.h"

#include "model/numbers.h"
#include "model/workprogress.h"

#include <vector>

namespace ondaviva {

FieldChoice defaultFieldChoice(const Site &site)
{
    return site.evaluationHeights.empty() ? FieldChoice::plane() : FieldChoice::envelope();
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
        const OutlinesByHeight byHeight(site);
        sets.push_back(scaled(byHeight.at(site.planeHeight)));
        for (const double height : site.evaluationHeights)
            sets.push_back(scaled(byHeight.at(height)));
        break;
    }
    }
    const std::vector<std::span<const SourceOutline>> perHeight(sets.begin(), sets.end());
    return largestFieldMap(perHeight, size);
}

} // namespace ondaviva
