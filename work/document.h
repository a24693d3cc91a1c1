#pragma once

#include "model/field.h"
#include "model/fieldchoice.h"
#include "model/levels.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "model/siteundo.h"
#include "model/worksheet.h"

#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace ondaviva {

class Canvas;
struct LobePlot;

// The work, of the window and of --crea-sito alike: the worksheet, the site and its outlines, the
// field levels, the norm and the antenna loaded last, drawn on the plan canvas. Commands change it
// through here and end each user action with edited() (an undo step) or changedOutsideUndo(): the
// undo snapshot is taken in one place and changed() is emitted once, so that whatever
// listens to it (the session writer, the panel's read-outs) hears of every edit.
class Document : public QObject
{
    Q_OBJECT
public:
    // Writes the undo snapshot of the canvas; false when it could not be written.
    using SnapshotWriter = std::function<bool(const Canvas &)>;

    // A fresh work: the worksheet at start-up (one pixel a metre, the single-precision pi the
    // plots are drawn with), the levels remembered from the last session, the default norm.
    explicit Document(Canvas &plan, QObject *parent = nullptr);
    ~Document() override;

    Worksheet &ws() { return m_ws; }
    const Worksheet &ws() const { return m_ws; }
    Canvas &plan() const { return m_plan; }

    // The undo files by default; tests watch the snapshots with their own writer.
    void setSnapshotWriter(SnapshotWriter writer);
    // Where a snapshot that could not be written is said.
    void setHelpSetter(std::function<void(const QString &)> setHelp);

    // The end of a user action that makes an undo step: takes the snapshot, then emits
    // changed(). False when the snapshot could not be written (said once in the help box).
    bool edited();
    // One user action that makes an undo step: `fn` makes the change and says whether it made
    // one; when it did, the snapshot is taken and changed() emitted once, as edited() does.
    // `name` is what the step is called. True when `fn` made its change.
    bool edit(const QString &name, const std::function<bool()> &fn);
    // As edited(), for a change of the settings (an open, the levels, the norm): Undo puts
    // back those in `before`, and the levels remembered for the next start in `remembered`.
    bool editedReplacing(SiteFile before, std::optional<FieldLevelSet> remembered = {});
    // The end of a user action that changed the work with no undo step of its own.
    void changedOutsideUndo();
    // Undo: the undo file goes back on the canvas and the site with it; `putBack` takes the
    // scale, calibration, levels and norm an undone open or change replaced, before the site
    // takes the scale. `remembered` gets the levels to remember again for the next start.
    // False, nothing changed, when there is nothing to undo.
    bool undo(const std::function<void(const SiteFile &)> &putBack,
              std::optional<FieldLevelSet> *remembered = nullptr);

    // The site. None of these emits changed(): the command that calls them ends with edited()
    // or changedOutsideUndo().
    const Site &site() const { return m_site; }
    // Takes the site at the plan's scale; sources left as they were keep their outlines.
    void setSite(Site site);
    // A site opened, or a plan: its maps start from its own default field, and planTaken()
    // is emitted.
    void replaceSite(const Site &site);
    // A plan was opened or pasted: `plan` is the canvas as it shows it, before anything is
    // drawn on it, or the picture as read when it was scaled to fit, `planScale` canvas pixels
    // to its pixel (see keptPlan()). A new plan has antennas of its own; who and where stay.
    void planReplaced(const QImage &plan, double planScale = 1.0);
    // A plan opened or pasted is on the canvas as `fitted`, the picture as read or scaled to
    // fit: the site keeps `kept` (a drawing's page at its own resolution) when there is one,
    // else the picture as read when it was scaled, else the canvas as it shows it, so that the
    // report can show what the canvas is too small for.
    void planShown(const QImage &picture, const QImage &fitted, const QImage &kept = {});
    // A lobe drawn: a floor plan's source takes the vertical cut of the antenna along, and
    // stands at `height` metres with `tilt` degrees of mechanical downtilt.
    void lobesDrawn(const LobePlot &plot, double height = 0.0, double tilt = 0.0);
    // The plan's scale changed: every source follows it.
    void scaleChanged();
    const std::vector<SourceOutline> &outlines() const { return m_outlines; }
    // The pointer read-out: the total field at p, two decimals, "> 9999" above that; empty
    // while the site has no source.
    QString fieldText(QPointF p) const;

    // Field levels in V/m, highest first.
    const FieldLevelSet &levels() const { return m_levels; }
    void setLevels(const FieldLevelSet &levels);
    // The norm the site is verified against.
    Norm norm() const { return m_norm; }
    void setNorm(Norm norm);
    // The scale, calibration, levels and norm as they are now, in a site file without a site.
    SiteFile settingsNow() const;
    // The whole work as a site file now: the settings, the site and the canvas as it shows.
    SiteFile siteFile() const;
    // Whether the last undo step said in the help box that its snapshot could not be written:
    // what the action would say after it would hide that.
    bool snapshotFailureJustSaid() const { return m_failureJustSaid; }
    // The name of the last step edit() made.
    const QString &lastEditName() const { return m_lastEdit; }

    // Which field Campo totale and Verifica limiti map: the one chosen last in Campo totale
    // while the site still offers it, else the site's default (the envelope when it has
    // evaluation heights).
    FieldChoice fieldChoice() const;
    void setFieldChoice(const FieldChoice &choice) { m_fieldChoice = choice; }

    // The antenna loaded last: the vertical cut that came with a horizontal antenna (empty
    // without one), its frequency (0: not known), the name of the file it was opened from and
    // the electrical tilt that file named. The sources drawn with it keep them.
    void antennaLoaded(std::vector<QPointF> verticalCut, double frequencyMHz,
                       const QString &antennaFile, std::optional<double> electricalTilt);
    const std::vector<QPointF> &verticalCut() const { return m_verticalCut; }
    double frequencyMHz() const { return m_frequencyMHz; }
    // True once a lobe has been drawn for the antenna loaded last.
    bool lobeDrawnSinceLoad() const { return m_lobeDrawn; }

signals:
    // The work changed: once per user action that changed it.
    void changed();
    // Another plan is on the canvas: opened, pasted, a site's, or put back by Undo. Whatever
    // waits for clicks on the plan shown before gives up.
    void planTaken();

private:
    // The undo snapshot of the canvas and the site with it; false when it could not be written.
    bool writeSnapshot();

    Canvas &m_plan;
    Worksheet m_ws;
    Site m_site;
    SiteUndo m_undo;
    std::vector<SourceOutline> m_outlines; // one per source, for the field
    FieldLevelSet m_levels = dpcm2003Levels;
    Norm m_norm = Norm::It2024;
    std::optional<FieldChoice> m_fieldChoice; // chosen in Campo totale; none: the default
    std::vector<QPointF> m_verticalCut;
    double m_frequencyMHz = 0.0;
    QString m_antennaFile;
    std::optional<double> m_electricalTilt;
    bool m_lobeDrawn = false;
    QString m_lastEdit;
    SnapshotWriter m_writeSnapshot;
    std::function<void(const QString &)> m_setHelp;
    bool m_failureJustSaid = false;
    bool m_snapshotFailed = false; // the last snapshot could not be written, and the user knows
    // The levels remembered for the next start before the change of levels the last snapshot
    // holds: Undo remembers them again.
    std::optional<FieldLevelSet> m_rememberedBeforeUndo;
};

} // namespace ondaviva
