#pragma once

// A broken invariant must stop the fuzzer the way a sanitizer report does, with the input kept
// as a crash file, in every build type: assert() would vanish under NDEBUG.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace ondaviva::fuzz {

inline QByteArray inputBytes(const unsigned char *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// Shown next to a broken invariant, so the report says which text it was about.
inline void note(const char *what, const QString &text)
{
    std::fprintf(stderr, "%s: \"%s\"\n", what, text.toUtf8().constData());
}

} // namespace ondaviva::fuzz
