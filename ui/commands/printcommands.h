#pragma once

#include <memory>

class QImage;
class QPrinter;

namespace ondaviva {

struct CommandContext;

// File > Stampa. The printer is made on first use and kept, so the choices made in the print
// dialog stay.
class PrintCommands
{
public:
    explicit PrintCommands(CommandContext &context);
    ~PrintCommands();

    // Takes the snapshot and prints the plan as it holds it.
    void mstampaClick();

private:
    CommandContext &m_context;
    std::unique_ptr<QPrinter> m_printer;
};

// Prints the picture stretched into the print rectangle, on one page. False when the printer
// cannot be painted on.
bool printPicture(QPrinter &printer, const QImage &picture);

} // namespace ondaviva
