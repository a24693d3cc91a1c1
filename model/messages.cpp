/*
 * Makes text from outside printable for messages. Both public functions walk it with appendShown,
 * which gives back the next index; quotedValue also stops after maxQuotedChars.
 */
#include "model/messages.h"

namespace ondaviva {

namespace {

// Appends the character that starts at `i` (a surrogate pair as one), printable; gives the
// index after it.
qsizetype appendShown(QString &out, QStringView text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
        out += c;
        out += text.at(i + 1);
        return i + 2;
    }
    const char16_t u = c.unicode();
    // Two hex digits up to U+00FF, four above: a tab becomes \x09, a line separator \x2028.
    if (u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0) || c.isSurrogate() || u == 0x2028 ||
        u == 0x2029)
        out += QStringLiteral("\\x%1").arg(int(u), u <= 0xff ? 2 : 4, 16, QLatin1Char('0'));
    else
        out += c;
    return i + 1;
}

} // namespace

QString quotedValue(QStringView value)
{
    QString out;
    qsizetype i = 0;
    // An escape or a surrogate pair counts as one character taken, so the result can hold more
    // than maxQuotedChars code units.
    for (int taken = 0; i < value.size() && taken < maxQuotedChars; ++taken)
        i = appendShown(out, value, i);
    if (i < value.size())
        out += QChar(0x2026);
    return out;
}

QString oneLine(QStringView message)
{
    QString out;
    out.reserve(message.size());
    for (qsizetype i = 0; i < message.size();)
        i = appendShown(out, message, i);
    return out;
}

} // namespace ondaviva
