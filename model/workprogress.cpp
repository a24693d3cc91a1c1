/*
 * Keeps one progress pointer per thread, which scopes replace and put back as they nest, so an
 * inner scope hides the outer one.
 */
#include "model/workprogress.h"

#include <algorithm>

namespace ondaviva {

namespace {

thread_local WorkProgress *current = nullptr;

} // namespace

double WorkProgress::fraction() const
{
    const qint64 total = m_total.load(std::memory_order_relaxed);
    if (total <= 0)
        return 0.0;
    // The counters are loaded separately, so done may briefly exceed total; the clamp holds 1.
    return std::clamp(double(m_done.load(std::memory_order_relaxed)) / double(total), 0.0, 1.0);
}

WorkProgress *WorkProgress::ofThisThread()
{
    return current;
}

bool WorkProgress::thisThreadStopped()
{
    return current && current->stopped();
}

WorkProgress::Scope::Scope(WorkProgress &progress) : m_previous(current)
{
    current = &progress;
}

WorkProgress::Scope::~Scope()
{
    current = m_previous;
}

} // namespace ondaviva
