#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace ondaviva {

class WorkProgress;

// Work that may take long (an envelope, a section, a report) run on a thread of its own, so
// that the window keeps repainting. The user's input waits meanwhile; once the work has taken
// half a second a progress dialog shows how far it is, with Annulla. True when the work ran to
// its end; false when Annulla stopped it, and then whatever it made is to be dropped.
// `work` must not touch widgets: it gets what it needs as copies.
// A single map shows its rows done; work of many maps whose number is not known beforehand (a
// report) shows a busy bar and the maps done so far.
enum class LongWorkShown { Rows, Maps };
bool runLongWork(QWidget *parent, const QString &label, const std::function<void()> &work,
                 LongWorkShown shown = LongWorkShown::Rows);

// How long work runs before its progress dialog shows, in milliseconds.
inline constexpr int longWorkDelay = 500;

} // namespace ondaviva
