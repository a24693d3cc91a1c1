#pragma once

#include <functional>

class QString;
class QWidget;

namespace ondaviva {

class Canvas;
class Document;
class Prompts;

// What a command works with. The window fills it in once; the commands take it, so they can
// be tested without a window.
struct CommandContext
{
    Document &document;                           // the work, and every edit of it
    Canvas &plan;                                 // the plan canvas
    Prompts &prompts;                             // message boxes and dialogs
    QWidget *window;                              // parent of the windows a command opens
    std::function<void(const QString &)> setHelp; // the help box's text
};

} // namespace ondaviva
