/*
 * Maps the fixed Windows spellings of the program's files onto one installation root, and fills
 * that root with folders and built-in samples. Mapping and preparation each ask installRoot()
 * afresh, so they agree only while the environment stays the same. Nothing is cached between
 * calls.
 */
#include "workfiles/installpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace ondaviva {

namespace {
const QString literalRoot = QStringLiteral(R"(c:\programmi\ondaviva)");

// Where the samples built into the program live, one folder per installation subfolder.
const QString samplesRoot = QStringLiteral(":/samples");
} // namespace

QString installRoot()
{
#ifdef Q_OS_WIN
    return QStringLiteral("c:/Programmi/ondaviva");
#else
    const QString fromEnvironment = qEnvironmentVariable("ONDAVIVA_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/ondaviva");
#endif
}

QString hostPath(const QString &literal)
{
    // The literals mix "programmi" and "Programmi", so case must not matter here.
    if (!literal.startsWith(literalRoot, Qt::CaseInsensitive))
        return literal;
    QString rest = literal.mid(literalRoot.size());
    if (!rest.isEmpty() && rest.front() != QLatin1Char('\\'))
        return literal; // another folder that merely starts with the same letters
    // With the root at /srv/o, "c:\Programmi\ondaviva\temp\map.BMP" leaves "\temp\map.BMP" and
    // becomes "/srv/o/temp/map.BMP".
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return installRoot() + rest;
}

bool prepareInstallation(QString *error)
{
    const QDir root(installRoot());
    for (const char *sub : installSubfolders) {
        // mkpath also succeeds on a folder that already exists, so repeated calls are harmless.
        if (!root.mkpath(QString::fromLatin1(sub))) {
            if (error)
                *error =
                    QStringLiteral("Impossibile creare la cartella %1")
                        .arg(QDir::toNativeSeparators(root.filePath(QString::fromLatin1(sub))));
            return false;
        }
    }
    QDirIterator it(samplesRoot, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // The extra 1 drops the slash: ":/samples/prog/a" gives "prog/a". With it kept, filePath()
        // would take the name as absolute and leave the root.
        const QString target = root.filePath(source.mid(samplesRoot.size() + 1));
        if (QFileInfo::exists(target))
            continue;
        // QFile::copy makes no folders, so deeper sample folders must exist first.
        root.mkpath(QFileInfo(target).path());
        // Copies of built-in files come out read-only; the user owns them once installed.
        if (QFile::copy(source, target))
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner |
                                              QFile::ReadOwner);
    }
    return true;
}

} // namespace ondaviva
