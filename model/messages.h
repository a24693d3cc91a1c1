#pragma once

// How a message quotes what came from outside: a value cut short and made printable, so that
// every message stays one line that a user can read, whatever a file holds.

#include <QString>
#include <QStringView>

namespace ondaviva {

// The longest value a message quotes, in characters; a longer one is cut and ends in "…".
inline constexpr int maxQuotedChars = 60;

// The value as a message quotes it: at most maxQuotedChars characters (then "…"), every
// control character (line breaks and tabs included) and every lone surrogate as \xNN.
QString quotedValue(QStringView value);

// A message as one complete line: its control characters as quotedValue shows them.
QString oneLine(QStringView message);

} // namespace ondaviva
