#pragma once

#include "ui/prompts.h"

#include <QString>

#include <functional>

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

private:
    bool georeferenced();
    // The table's bytes, for a georeferenced site; nothing, after the message, otherwise.
    std::optional<QByteArray> readTable(const QString &path);

    CommandContext &m_context;
    Hooks m_hooks;
    FileDialogSettings m_sourcesOpen;
    FileDialogSettings m_sourcesSave;
    FileDialogSettings m_pointsOpen;
};

} // namespace ondaviva
