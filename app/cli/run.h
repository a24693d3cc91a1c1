#pragma once

#include <QString>

#include <optional>

namespace ondaviva {

// What the command line asks for. Batch work (--campo, --relazione, --help, --version, a bad
// argument) is done at once, without a window and without a display, and gives the exit code;
// otherwise the program starts its window, opening the file named, if any.
struct StartRequest
{
    std::optional<int> exitCode; // set: the work is done, the program ends with this code
    QString fileToOpen;
};

StartRequest runCommandLine(int argc, char *argv[]);

} // namespace ondaviva
