#pragma once

#include "ui/prompts.h"

#include <QString>

#include <functional>
#include <optional>

namespace ondaviva {

struct CommandContext;

// Sources and verification points from a table with map coordinates, and the sources written
// back as one: File > Importa sorgenti..., Esporta sorgenti..., Importa punti...
class TableCommands
{
public:
    struct Hooks
    {
        std::function<void()> showAntenna; // the panel shows the antenna loaded last
    };

    TableCommands(CommandContext &context, Hooks hooks);

    void importSourcesClick();
    void exportSourcesClick();
    void importPointsClick();

    // Each row a source, as if its antenna had been opened, its power and direction typed and
    // its position clicked; one undo step for the table. False, nothing changed, after the
    // message.
    bool importSources(const QString &path);
    bool exportSources(const QString &path);
    bool importPoints(const QString &path);

    // What the reading of the last table imported had to tell (one line: a table read as
    // Windows-1252), for a caller without a help box; nothing when all was plain.
    const std::optional<QString> &readingNote() const { return m_readingNote; }

private:
    bool georeferenced();
    // The table's bytes, for a georeferenced site; nothing, after the message, otherwise.
    std::optional<QByteArray> readTable(const QString &path);
    // Runs the reading of a table, with progress and Annulla in the window once it takes half a
    // second; false when Annulla stopped it.
    bool readLong(const QString &label, const std::function<void()> &work);
    // The help box's line after an import.
    void said(const QString &help);

    CommandContext &m_context;
    Hooks m_hooks;
    FileDialogSettings m_sourcesOpen;
    FileDialogSettings m_sourcesSave;
    FileDialogSettings m_pointsOpen;
    std::optional<QString> m_readingNote;
};

} // namespace ondaviva
