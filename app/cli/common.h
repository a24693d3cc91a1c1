#pragma once

// What the commands share: their one line on standard error, the site as every command reads
// it, the checks of an output's name and the field --mappa and --geojson draw.

#include "app/cli/arguments.h"
#include "model/fieldchoice.h"
#include "model/sitefile.h"
#include "surface/sitecanvas.h"

#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>

namespace ondaviva {

// The exit code of a command refused or failed.
inline constexpr int badUse = 2;

// What a command is run with: the program's own arguments (for its QGuiApplication), and the
// arguments as read.
struct CommandCall
{
    int argc;
    char **argv;
    const CommandArguments &arguments;

    // The command's own value (the site it reads or writes), and the other arguments.
    QString site(const char *command) const { return arguments.value(QLatin1String(command)); }
    const QStringList &rest() const { return arguments.positional; }
    bool isSet(const char *name) const { return arguments.isSet(QLatin1String(name)); }
};

void say(FILE *stream, const QString &line);
// One line, whatever the text holds, on standard error; the exit code of a refusal.
int refuse(const QString &why);
// A name or a value from the command line as a message quotes it.
QString quoted(const QString &value);
// A number written with a decimal point, whatever the locale; none when it is not one.
std::optional<double> coordinate(const QString &text);

// The height asked with --quota, when it was: a usable height, else the line that refuses it.
struct HeightOption
{
    std::optional<double> metres;
    QString problem;
};
HeightOption heightOption(const CommandArguments &arguments);

// The field --mappa and --geojson draw: the plan's plane, the height asked or the envelope.
Read<FieldChoice> mappedField(const HeightOption &height, bool envelope);

// libpng writes its errors ("Read Error") straight to the standard error, past Qt's notes:
// held back while a site's pictures are decoded, so that the command's own line is the only one.
class StandardErrorHeld
{
public:
    StandardErrorHeld();
    ~StandardErrorHeld();
    StandardErrorHeld(const StandardErrorHeld &) = delete;
    StandardErrorHeld &operator=(const StandardErrorHeld &) = delete;

private:
    int m_saved = -1;
};

// A site as every command reads it: the file, and its canvas and plan decoded.
struct CommandSite
{
    SiteFile file;
    SiteCanvasRead pictures;
};

// The site file at `path`, or the line that refuses it: the window's refusals, a canvas or a
// plan that does not decode included, so that no command works on a site the window refuses.
std::optional<CommandSite> readCommandSite(const QString &path, QString *problem);

// Why `out` may not be written: a name that does not end in one of `suffixes`, or no regular
// file (outputNameProblem()). Asked before the site is read, so that a refused command writes
// nothing.
std::optional<QString> outputProblem(const QString &out, const char *what,
                                     const QStringList &suffixes);
// A picture written from the command line is a PNG, and its name says so.
std::optional<QString> pictureNameProblem(const QString &out, const char *what);
// Why a command may not write `out`: it is the site file it reads, under whatever name. Asked
// before the site is read, so that a refused command writes nothing.
std::optional<QString> writesOverTheSite(const QString &out, const char *what,
                                         const QString &sitePath);

} // namespace ondaviva
