#pragma once

#include <QPointF>

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

namespace ondaviva {

// An antenna file's points as a source keeps them. They never change once read, and every
// change of the work copies the whole site (for its undo step and for the kept session): the
// copies share one list instead of copying thousands of points each time. Shared lists are
// never written, so a copy may be read on another thread.
class SharedPoints
{
public:
    SharedPoints() = default;
    SharedPoints(std::vector<QPointF> points) // NOLINT: a list of points stands for itself
        : m_points(points.empty() ? nullptr
                                  : std::make_shared<const std::vector<QPointF>>(std::move(points)))
    {
    }
    SharedPoints(std::initializer_list<QPointF> points) : SharedPoints(std::vector<QPointF>(points))
    {
    }

    const std::vector<QPointF> &vector() const { return m_points ? *m_points : none(); }
    operator const std::vector<QPointF> &() const { return vector(); } // NOLINT
    operator std::span<const QPointF>() const { return vector(); }     // NOLINT

    std::size_t size() const { return vector().size(); }
    bool empty() const { return vector().empty(); }
    const QPointF &operator[](std::size_t i) const { return vector()[i]; }
    const QPointF &front() const { return vector().front(); }
    const QPointF &back() const { return vector().back(); }
    const QPointF *data() const { return vector().data(); }
    auto begin() const { return vector().begin(); }
    auto end() const { return vector().end(); }

    friend bool operator==(const SharedPoints &a, const SharedPoints &b)
    {
        return a.m_points == b.m_points || a.vector() == b.vector();
    }
    friend bool operator==(const SharedPoints &a, const std::vector<QPointF> &b)
    {
        return a.vector() == b;
    }

private:
    static const std::vector<QPointF> &none()
    {
        static const std::vector<QPointF> empty;
        return empty;
    }

    std::shared_ptr<const std::vector<QPointF>> m_points;
};

} // namespace ondaviva
