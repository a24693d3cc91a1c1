#pragma once

#include <memory>

class QImage;

class QPrinter;

namespace ondaviva {

struct CommandContext;

// File > Stampa: takes the snapshot and prints the plan as it holds it. The printer is made
// on first use and kept by the caller, so the choices made in the print dialog stay.
void mstampaClick(CommandContext &context, std::unique_ptr<QPrinter> &printer);

// Prints the picture stretched into the print rectangle, on one page. False when the printer
// cannot be painted on.
bool printPicture(QPrinter &printer, const QImage &picture);

} // namespace ondaviva
