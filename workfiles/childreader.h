#pragma once

// Files that could freeze or exhaust the program (PDF drawings, GeoTIFF plans, GIS layers) are
// read by a child process of the program: the same executable, started with an internal option,
// bounded in memory and time, without the network. The window waits for its answer in an event
// loop, so that it keeps painting, and may stop it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace ondaviva {

struct ChildBounds
{
    QString program;                        // run as the reader; empty: this program itself
    std::chrono::milliseconds time{30'000}; // each run of the reader, waited for in the window
    qint64 memory = 2'000'000'000;          // the reader's address space, in bytes
};

// The bounds narrowed by ONDAVIVA_LIMITI_LETTURA ("BYTES,SECONDS", either may be empty): a
// machine, or a test of the whole program, may keep its readers tighter; never wider.
ChildBounds narrowedByEnvironment(ChildBounds bounds);

// What the user sees while the reader works. begin gets the means to stop it: the reading is
// then given up, without a message. end follows every begin.
struct ChildWait
{
    std::function<void(const std::function<void()> &stop)> begin;
    std::function<void()> end;
};

struct ChildRun
{
    enum class End { Answered, Died, Late, TooLong, Stopped, NotStarted };
    End end = End::Died;
    QByteArray output;
    int signal = 0;   // the signal that ended it, when one did
    int exitCode = 0; // its exit code, when it ended by itself
};

// Runs the reader as `program option memory seconds arguments...` and waits in an event loop
// for its answer: no more than maxOutput bytes on its standard output, within the time bound.
// Its standard error goes nowhere: a library's notes would only puzzle the user.
ChildRun runChild(const ChildBounds &bounds, const char *option, const QStringList &arguments,
                  qint64 maxOutput, const ChildWait &wait);

// Why a run gave no answer, as a phrase naming the file shown ("la lettura di \"x\" ha superato
// i 60 secondi", "... è terminato dal segnale 9 (SIGKILL)"); empty when it answered or was
// stopped.
QString childFailureReason(const ChildRun &run, const ChildBounds &bounds, const QString &shown);

// The reader's first words when it ran out of its address space.
inline constexpr char childMemoryAnswer[] = "memoria";

// ---- In the child.

// Bounds the child by the memory and seconds runChild passed (argv[2], argv[3]), ends it with
// its parent, says childMemoryAnswer when memory runs out, and takes the network from it: no
// socket of the internet families can be made. Before anything of the file is touched.
void keepChildWithinBounds(int argc, char *argv[]);

// Written to the standard output with write(), never held in a buffer.
void sayToParent(const char *bytes, std::size_t size);
void sayToParent(const QByteArray &bytes);

// A signal as its name says it: "SIGKILL"; "" for one without a name.
QString signalName(int signalNumber);

} // namespace ondaviva
