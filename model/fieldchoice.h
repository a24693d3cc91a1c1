#pragma once

// Which field a map shows: the plan's plane, one height, or the envelope over the plane and
// every evaluation height. The window's Campo totale and Verifica limiti, the report and the
// command line all pass one of these to the same map function.

#include "model/compliance.h"
#include "model/field.h"
#include "model/site.h"

#include <QSize>
#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace ondaviva {

struct FieldChoice
{
    enum class Kind { Plane, Height, Envelope };
    Kind kind = Kind::Plane;
    double height = 0.0; // metres, for Kind::Height

    static FieldChoice plane() { return {}; }
    static FieldChoice at(double metres) { return {Kind::Height, metres}; }
    static FieldChoice envelope() { return {Kind::Envelope, 0.0}; }

    friend bool operator==(const FieldChoice &, const FieldChoice &) = default;
};

// The envelope when the site has evaluation heights, else its plane: where a map of a site
// shows what matters unless the user chose otherwise.
FieldChoice defaultFieldChoice(const Site &site);

// What a map of the site shows when `chosen` was chosen last (none: nothing chosen yet): that
// field while the site still offers it, else the site's default.
FieldChoice fieldChoiceFor(const Site &site, const std::optional<FieldChoice> &chosen);

// The field a command asks for: the envelope, the height given, or else the plan's plane.
FieldChoice askedFieldChoice(std::optional<double> height, bool envelope);

// The fields a site with evaluation heights offers to choose from: the plan's plane, each
// height in the list's order, and the envelope.
std::vector<FieldChoice> offeredFieldChoices(const Site &site);

// The choice as the list of choices names it: "Piano della planimetria", "4,5 m", "Inviluppo".
QString fieldChoiceName(const FieldChoice &choice);

// The choice in words, for a caption: "sul piano della planimetria (quota 0 m)",
// "alla quota di 4,5 m", "inviluppo sul piano della planimetria e su tutte le quote".
QString fieldChoiceText(const Site &site, const FieldChoice &choice);

// The total field of the chosen kind at every pixel. `scales`, when given, holds one factor a
// source: its field counts k times (the exposure quotient's 1 / L(f), alpha24h's square root).
FieldMap fieldChoiceMap(const Site &site, const FieldChoice &choice, QSize size,
                        std::span<const double> scales = {});

// The maps of a verification against `norm` at the chosen field: the square root of the
// exposure quotient, whose outline at 1 is the exposure limit's, and, when the norm has an
// attention value, the 24-hour field outdoors, whose outline at that value is its own.
struct LimitMaps
{
    FieldMap quotient;
    std::optional<FieldMap> daily;
};

LimitMaps limitMaps(const Site &site, const FieldChoice &choice, Norm norm, QSize size);

} // namespace ondaviva
