#pragma once

#include <QPointF>

namespace ondaviva {

// A way the plan's canvas takes the mouse and the keys: by default a left click draws the
// lobes, a Ctrl+left click marks a verification point and a right click the calibration and
// reference points; a command arms another mode for the clicks it awaits (a building's
// corners, a section's ends, the points of known coordinates). The tool manager gives the
// events to the one active tool.
class Tool
{
public:
    virtual ~Tool() = default;

    // A press on the canvas at `at`, in canvas pixels (button bits 1 left, 2 right, 4 middle;
    // shift bits 1 Shift, 2 Ctrl, 4 Alt): true when the tool took it.
    virtual bool press(int button, int shift, QPointF at) = 0;
    // The pointer over the canvas.
    virtual void move(QPointF /*at*/) {}
    // After the press of a double click's second click.
    virtual void doubleClick(int /*button*/, QPointF /*at*/) {}
    // Esc: gives up what is being done, saying so.
    virtual void escape() {}
    // Enter: finishes; it reaches only a tool that takes it, the text boxes have it otherwise.
    virtual void enter() {}
    virtual bool takesEnter() const { return false; }

    // Whether the tool's command is awaiting clicks: the default tool is never armed.
    virtual bool armed() const { return false; }
    // Gives up the clicks awaited without a word (their plan went, or another tool is armed):
    // whether they were awaited.
    virtual bool drop() { return false; }
};

} // namespace ondaviva
