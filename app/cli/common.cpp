/*
 * Holds the steps that commands share: printing, reading numbers and heights, loading a site with
 * its pictures, and checking output names. Apart from refuse(), which prints, the helpers hand a
 * problem back as text, so that the command chooses when to report it and returns refuse()'s
 * result as its exit code.
 */
#include "app/cli/common.h"

#include "model/messages.h"
#include "model/ranges.h"
#include "model/samefile.h"

#include <QDir>
#include <QLocale>

#include <cmath>
#include <fcntl.h>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace ondaviva {

void say(FILE *stream, const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stream);
    std::fflush(stream);
}

// A file name may hold a line break, and no message, a library's least of all, may ever take
// two.
int refuse(const QString &why)
{
    say(stderr, QStringLiteral("ondaviva: ") + oneLine(why));
    return badUse;
}

QString quoted(const QString &value)
{
    return quotedValue(QDir::toNativeSeparators(value));
}

std::optional<double> coordinate(const QString &text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // "inf" and "nan" are read as numbers by Qt, hence the second test.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

HeightOption heightOption(const CommandArguments &arguments)
{
    // Neither field is set when the option is absent, so callers must look at `problem` before
    // taking empty `metres` to mean that no height was asked.
    if (!arguments.isSet(QStringLiteral("quota")))
        return {};
    const QString text = arguments.value(QStringLiteral("quota"));
    const std::optional<double> metres = coordinate(text);
    const ValueRange &height = rangeOf(Quantity::Height);
    if (!metres || !height.contains(*metres))
        return {std::nullopt,
                QStringLiteral("--quota vuole una quota in metri da %1 a %2, non \"%3\"")
                    .arg(height.minimumText(), height.maximumText(), quotedValue(text))};
    return {metres, {}};
}

Read<FieldChoice> mappedField(const HeightOption &height, bool envelope)
{
    // Tested first because a refused height leaves `metres` empty: past this point it would pass
    // for no height at all, and a field nobody asked for would be drawn.
    if (!height.problem.isEmpty())
        return Read<FieldChoice>::failed(height.problem);
    if (height.metres && envelope)
        return Read<FieldChoice>::failed(QStringLiteral("--quota e --inviluppo non vanno insieme"));
    return askedFieldChoice(height.metres, envelope);
}

StandardErrorHeld::StandardErrorHeld()
{
    // Text already buffered must leave while the descriptor still leads to the real standard
    // error.
    std::fflush(stderr);
#ifdef Q_OS_WIN
    m_saved = _dup(_fileno(stderr));
    const int nowhere = _open("NUL", _O_WRONLY);
    // When the null device cannot be opened, standard error stays as it was. After the duplication
    // the extra descriptor is no longer needed.
    if (nowhere >= 0) {
        _dup2(nowhere, _fileno(stderr));
        _close(nowhere);
    }
#else
    m_saved = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDERR_FILENO);
        ::close(nowhere);
    }
#endif
}

StandardErrorHeld::~StandardErrorHeld()
{
    // Flushed before the descriptor is restored, so that what was buffered meanwhile is dropped
    // with the rest instead of appearing afterwards.
    std::fflush(stderr);
    if (m_saved < 0)
        return;
#ifdef Q_OS_WIN
    _dup2(m_saved, _fileno(stderr));
    _close(m_saved);
#else
    ::dup2(m_saved, STDERR_FILENO);
    ::close(m_saved);
#endif
}

std::optional<CommandSite> readCommandSite(const QString &path, QString *problem)
{
    Read<SiteFile> read = readSiteFile(path);
    if (!read) {
        *problem = read.error();
        return std::nullopt;
    }
    CommandSite site{std::move(*read), {}};
    {
        // The redirection holds for the whole process, so the block ends as soon as the decoding
        // does: a line printed inside it would be lost.
        const StandardErrorHeld held;
        site.pictures = siteCanvas(site.file, path);
    }
    if (!site.pictures.error.isEmpty()) {
        *problem = site.pictures.error;
        return std::nullopt;
    }
    return site;
}

std::optional<QString> outputProblem(const QString &out, const char *what,
                                     const QStringList &suffixes)
{
    const std::optional<QString> problem = outputNameProblem(out, suffixes);
    if (!problem)
        return std::nullopt;
    // The sentence fixes the article "la", so `what` has to be a feminine noun, as "mappa" is. The
    // three texts go in with one arg() call, which leaves a "%3" inside a file name as it is.
    return QStringLiteral("la %1 \"%2\" non si è scritta: %3")
        .arg(QString::fromLatin1(what), quoted(out), *problem);
}

std::optional<QString> pictureNameProblem(const QString &out, const char *what)
{
    return outputProblem(out, what, {QStringLiteral(".png")});
}

std::optional<QString> writesOverTheSite(const QString &out, const char *what,
                                         const QString &sitePath)
{
    if (!inputWrittenOver(out, {sitePath}))
        return std::nullopt;
    return QStringLiteral("la %1 \"%2\" non si è scritta: è il file del sito stesso, \"%3\", che "
                          "andrebbe perso")
        .arg(QString::fromLatin1(what), quoted(out), quoted(sitePath));
}

} // namespace ondaviva
