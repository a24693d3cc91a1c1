#pragma once

// Which field a map shows: the plan's plane, one height, or the envelope over the plane and
// every evaluation height. The window's Campo totale and Verifica limiti, the report and the
// command line all pass one of these to the same map function.

#include "model/field.h"
#include "model/site.h"

#include <QSize>
#include <QString>

#include <span>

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

// The choice in words, for a caption: "sul piano della planimetria (quota 0 m)",
// "alla quota di 4,5 m", "inviluppo sul piano della planimetria e su tutte le quote".
QString fieldChoiceText(const Site &site, const FieldChoice &choice);

// The total field of the chosen kind at every pixel. `scales`, when given, holds one factor a
// source: its field counts k times (the exposure quotient's 1 / L(f), alpha24h's square root).
FieldMap fieldChoiceMap(const Site &site, const FieldChoice &choice, QSize size,
                        std::span<const double> scales = {});

} // namespace ondaviva
