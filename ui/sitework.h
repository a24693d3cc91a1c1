#pragma once

#include "model/field.h"
#include "model/fieldchoice.h"
#include "model/levels.h"
#include "model/site.h"
#include "model/sitefile.h"
#include "model/siteundo.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QPointF>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace ondaviva {

class PuntiVerifica;
class Sorgenti;
struct LobePlot;
struct Session;

// The site of the main window: its sources and verification points, kept in step with the
// undo files, and the commands of the "Sito" menu. The window tells it what happened to the
// canvas (a click drew lobes, a snapshot was taken, Undo, a new plan); it keeps the sources
// window and the pointer read-out up to date.
class SiteWork : public QObject
{
    Q_OBJECT
public:
    explicit SiteWork(Session &session, QObject *parent = nullptr);

    const Site &site() const { return m_site; }
    // Field levels in V/m, highest first.
    const FieldLevelSet &levels() const { return m_levels; }
    void setLevels(const FieldLevelSet &levels);

    // What happened on the canvas.
    // Before its snapshot; a floor plan's source takes the vertical cut along, if any, and
    // stands at `height` metres with `tilt` degrees of mechanical downtilt; the source starts
    // with the antenna's frequency (0: not known).
    void lobesDrawn(const LobePlot &plot, const std::vector<QPointF> &verticalCut = {},
                    double frequencyMHz = 0.0, double height = 0.0, double tilt = 0.0);
    // A plan was opened or pasted: `plan` is the canvas as it shows it, before anything is
    // drawn on it. Before its snapshot.
    void planReplaced(const QImage &plan);
    void replaceSite(const Site &site); // a site opened; before its snapshot
    // The snapshot after an open was taken: Undo puts back the scale, calibration and levels
    // the open replaced, held in `before`.
    void openedOver(SiteFile before);
    void snapshotTaken();
    // The scale, calibration, levels and norm as they are now, in a site file without a site.
    SiteFile settingsNow() const;
    // Takes the snapshot of a change of the settings: Undo puts back those in `before` (the
    // levels or the norm before the change). False when the snapshot could not be taken.
    bool snapshotReplacing(SiteFile before);
    // After the undo file went back on the canvas. `putBack` restores the scale, calibration
    // and levels an undone open replaced, before the site takes the scale.
    void undone(const std::function<void(const SiteFile &)> &putBack = {});
    // The plan's scale changed: every source follows it.
    void scaleChanged();

    // Ctrl + left click: marks a verification point with the total field there, and takes
    // the snapshot.
    void addVerificationPoint(QPointF at);

    // The pointer read-out: the total field at p, two decimals, "> 9999" above that; empty
    // while the site has no source.
    QString fieldText(QPointF p) const;

    // The norm the site is verified against.
    Norm norm() const { return m_norm; }
    void setNorm(Norm norm);

    // Which field Campo totale and Verifica limiti map: the one chosen last in Campo totale
    // while the site still offers it, else the site's default (the envelope when it has
    // evaluation heights).
    FieldChoice fieldChoice() const;

    // The "Sito" menu.
    void msorgentiClick();
    void mcampoClick();
    void mcancsitoClick();
    void mpuntiClick();
    // Quote di valutazione...: the heights the field is evaluated at, undoable.
    void mquoteClick();
    // Sezione verticale...: the next two left clicks on the plan are A and B; then the height
    // range is asked, the section joins the site (undoably) and opens in its own window.
    void msezioneClick();
    // A click on the plan while a section is being picked: true when the section took it (a
    // right click cancels).
    bool sectionClick(int button, QPointF at);
    // Esc while a section is being picked.
    void cancelSection();
    // The site's sections, in the order they were made.
    const std::vector<SiteSection> &sections() const { return m_site.sections; }
    // Verifica limiti...: chooses the norm, paints the outlines of the limit and of the
    // attention value, and says whether every point complies.
    void mverificaClick();
    // Ridisegna dal sito: the canvas made again from the plan as opened and the site.
    void mridisegnaClick();
    // Dati del sito...: who and where, undoable.
    void mdatiClick();

signals:
    // The site changed: the pointer read-out must be worked out again.
    void changed();

private:
    void setSite(Site site);
    void removeSources(const QList<int> &rows);
    void typePlaneHeight(const QString &text);
    void typeSourceValue(int row, int column, const QString &text);
    void removePoints(const QList<int> &rows);
    void typePointHeight(int row, const QString &text);
    void typePointName(int row, const QString &text);
    void choosePointEnvironment(int row, Environment environment);
    // Refuses a typed value with its message, or changes the site with it.
    bool applyTyped(const QString &text,
                    const std::function<std::optional<QString>(double)> &problem,
                    const std::function<void(Site &, double)> &apply);
    void refreshWindow();

    Session &m_session;
    Site m_site;
    SiteUndo m_undo;
    std::vector<SourceOutline> m_outlines; // one per source, for the field
    FieldLevelSet m_levels = dpcm2003Levels;
    Norm m_norm = Norm::It2024;
    std::optional<FieldChoice> m_fieldChoice; // chosen in Campo totale; none: the default
    std::optional<std::optional<QPointF>> m_sectionPick; // picking; A once clicked
    QPointer<Sorgenti> m_sorgenti;
    QPointer<PuntiVerifica> m_punti;
};

} // namespace ondaviva
