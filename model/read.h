#pragma once

// What a reader gives back: the value it read, or the message that says why it read none.

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace ondaviva {

template <typename T> class Read
{
    static_assert(!std::is_same_v<T, QString>, "a message and a value must not be confused");

public:
    // A value read.
    Read(T value) : m_state(std::in_place_index<0>, std::move(value)) {}

    // Nothing read, for the reason the message gives (Italian, for an "Attenzione" box). An
    // empty message has nothing to tell the user: the reading was given up, or the reader has
    // left the words to its caller.
    static Read failed(QString message) { return Read(std::in_place_index<1>, std::move(message)); }

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    const T &operator*() const & { return std::get<0>(m_state); }
    T &operator*() & { return std::get<0>(m_state); }
    T &&operator*() && { return std::get<0>(std::move(m_state)); }
    const T *operator->() const { return &std::get<0>(m_state); }
    T *operator->() { return &std::get<0>(m_state); }

    // The value, or the fallback when there is none.
    T valueOr(T fallback) const & { return ok() ? std::get<0>(m_state) : std::move(fallback); }

    // The value as an optional, for a caller that keeps it so.
    std::optional<T> take() &&
    {
        if (!ok())
            return std::nullopt;
        return std::get<0>(std::move(m_state));
    }

    // The message; empty when a value was read.
    QString error() const { return ok() ? QString() : std::get<1>(m_state); }

private:
    template <std::size_t I, typename U>
    Read(std::in_place_index_t<I> index, U &&content) : m_state(index, std::forward<U>(content))
    {
    }

    std::variant<T, QString> m_state;
};

} // namespace ondaviva
