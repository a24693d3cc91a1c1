#pragma once

#include "model/levels.h"
#include "model/sitefile.h"
#include "ui/prompts.h"

#include <QString>

#include <functional>

namespace ondaviva {

class Document;
struct CommandContext;

// The File menu's commands for the work as a whole: site files and the PDF report.
class SiteFileCommands
{
public:
    struct Hooks
    {
        std::function<void(const FieldLevelSet &)> useLevels; // shows the levels
        std::function<void()> showCalibration; // the panel's captions after a new calibration
    };

    SiteFileCommands(CommandContext &context, Hooks hooks);

    // What the window holds now, as a site file.
    SiteFile currentSite() const;
    // The same without the canvas, whose PNG takes far longer to make than the rest.
    SiteFile currentSiteWithoutCanvas() const;

    void mapresitoClick();
    void msalvasitoClick();
    void mrelazioneClick();
    // The site on the map as GeoJSON, with the outlines of the field the window shows.
    void mgeojsonClick();

    // Opens a site file without asking for it; false (after the message) when it is refused.
    bool openSite(const QString &path);
    // Puts back the work the program kept in a site file of its own: as openSite(), but the
    // file is not the user's, so the report and Salva sito do not take it as the site's file.
    bool reopenKeptWork(const QString &path);

    // Takes the scale, the calibration, the levels and the norm of a site file (Undo after an
    // open puts back those it replaced).
    void putBack(const SiteFile &file);

private:
    bool takeSite(const QString &path, bool usersFile);

    CommandContext &m_context;
    Document &m_doc;
    Hooks m_hooks;
    FileDialogSettings m_openDialog;
    FileDialogSettings m_saveDialog;
    FileDialogSettings m_reportDialog;
    FileDialogSettings m_geoJsonDialog;
    QString m_sitePath;      // the site file opened or saved last, for the report
    QByteArray m_siteDigest; // its content then
};

} // namespace ondaviva
