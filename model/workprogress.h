#pragma once

#include <QtGlobal>

#include <atomic>

namespace ondaviva {

// Long work (an envelope, a section, a report) run on a thread of its own, told how far it has
// gone and asked whether to go on. The field's map loops report their rows to the progress of
// the thread that called them, so a report need not hand one down through every layer; with
// none there, they count nothing. Every member may be called from any thread.
class WorkProgress
{
public:
    // The loops' part: rows announced and rows done, and whether to stop.
    void expect(qint64 steps) { m_total.fetch_add(steps, std::memory_order_relaxed); }
    void advance(qint64 steps = 1) { m_done.fetch_add(steps, std::memory_order_relaxed); }
    // A map finished; what a long report counts.
    void finishMap() { m_maps.fetch_add(1, std::memory_order_relaxed); }

    // Asked by the user: the loops skip what is left, and what they give is not to be used.
    void stop() { m_stopped.store(true, std::memory_order_relaxed); }
    bool stopped() const { return m_stopped.load(std::memory_order_relaxed); }

    // Rows done of those announced so far, 0 to 1.
    double fraction() const;
    qint64 mapsDone() const { return m_maps.load(std::memory_order_relaxed); }

    // The progress of the long work this thread runs, or none.
    static WorkProgress *ofThisThread();
    // True when the work this thread runs was stopped: whatever it has made is to be dropped.
    static bool thisThreadStopped();

    // Makes `progress` this thread's for as long as it lives.
    class Scope
    {
    public:
        explicit Scope(WorkProgress &progress);
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        WorkProgress *m_previous;
    };

private:
    std::atomic<qint64> m_total{0};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_maps{0};
    std::atomic<bool> m_stopped{false};
};

} // namespace ondaviva
