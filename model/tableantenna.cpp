/*
 * Turns the text of a table's antenna cell into one canonical file path, or into an Italian
 * message that quotes the cell. The text alone is judged first, which refuses absolute paths and
 * ".." before the disk is looked at. The name is then tried under the antenna folder and after it
 * under the table's, and what it resolves to, links followed, must still lie under one of the two.
 */
#include "model/tableantenna.h"

#include "model/messages.h"

#include <QDir>
#include <QFileInfo>

namespace ondaviva {

namespace {

// The folder's canonical path ending in "/", or empty when there is none.
QString canonicalFolder(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty() || !QFileInfo(canonical).isDir())
        return QString();
    // The closing "/" makes a prefix test stop at a folder boundary: "/a/ant/" is no prefix of
    // "/a/antenne/x". A root already ends in one.
    return canonical.endsWith(QLatin1Char('/')) ? canonical : canonical + QLatin1Char('/');
}

bool within(const QString &canonicalPath, const QString &folder)
{
    // Every path starts with an empty string, so a folder that does not exist must be ruled out
    // first.
    return !folder.isEmpty() && canonicalPath.startsWith(folder);
}

QString quoted(const QString &written)
{
    return QLatin1Char('"') + quotedValue(written) + QLatin1Char('"');
}

} // namespace

Read<TableAntennaFile> tableAntennaPath(const QString &written, const QString &antennaFolder,
                                        const QString &tableFolder)
{
    using Failed = Read<TableAntennaFile>;
    const QString name = QString(written).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Catches "C:x" as well as "C:/x", also on systems where Qt does not take a drive letter for
    // an absolute path.
    const bool drive = name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter();
    if (name.startsWith(QLatin1Char('/')) || drive || QDir::isAbsolutePath(name))
        return Failed::failed(QStringLiteral("%1 è un percorso assoluto: il file antenna va "
                                             "nominato nella cartella delle antenne o accanto "
                                             "alla tabella")
                                  .arg(quoted(written)));
    // Whole path parts are compared, so "a..b" passes while "a/../b" is refused.
    if (name.split(QLatin1Char('/')).contains(QLatin1String("..")))
        return Failed::failed(QStringLiteral("%1 risale di cartella con \"..\": il file antenna "
                                             "va nominato nella cartella delle antenne o accanto "
                                             "alla tabella")
                                  .arg(quoted(written)));
    const QString antennas = canonicalFolder(antennaFolder);
    const QString table = canonicalFolder(tableFolder);
    bool notAFile = false;
    for (const QString &folder : {antennas, table}) {
        if (folder.isEmpty())
            continue;
        const QFileInfo candidate(folder + name);
        if (!candidate.exists())
            continue;
        const QString canonical = candidate.canonicalFilePath();
        // Both folders are accepted whichever one is being searched, so a link in one may lead to
        // a file in the other.
        if (!within(canonical, antennas) && !within(canonical, table))
            return Failed::failed(
                QStringLiteral("%1 è un collegamento che porta fuori dalla cartella delle antenne "
                               "e da quella della tabella")
                    .arg(quoted(written)));
        if (QFileInfo(canonical).isFile())
            return TableAntennaFile{canonical};
        // The search goes on, since the second folder may hold a regular file of that name; the
        // flag only chooses the final message.
        notAFile = true;
    }
    if (notAFile)
        return Failed::failed(QStringLiteral("%1 non è un file, ma una cartella o un dispositivo")
                                  .arg(quoted(written)));
    return Failed::failed(
        QStringLiteral("il file %1 non c'è né nella cartella delle antenne né accanto alla tabella")
            .arg(quoted(written)));
}

} // namespace ondaviva
