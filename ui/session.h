#pragma once

#include <functional>

class QString;
class QWidget;

namespace ondaviva {

class Canvas;
class Prompts;
struct Worksheet;

// What a command of the main window works with. The window fills it in once; commands that
// live outside the window class take it, so they can be tested without a window.
struct Session
{
    Worksheet &ws;
    Canvas &plan;                                 // the plan canvas
    Prompts &prompts;                             // message boxes and dialogs
    QWidget *window;                              // parent of the windows a command opens
    std::function<void(const QString &)> setHelp; // the help box's text
    std::function<bool()> snapshot;               // the undo snapshot of the plan canvas
};

} // namespace ondaviva
