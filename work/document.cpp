/*
 * Keeps the work in memory and pairs each canvas snapshot with the site that Undo must bring back.
 * A command first changes the site through setSite(), replaceSite() or lobesDrawn(), then ends
 * with edited(), editedReplacing() or changedOutsideUndo(), so a snapshot holds the state after
 * the change. The site is written in two places only, setSite() and lobesDrawn(), and both update
 * m_outlines with it: outline i belongs to source i, and fieldText() relies on that. The scale in
 * the worksheet must be set before setSite() runs, because it puts the site at that scale.
 */
#include "work/document.h"

#include "model/exposure.h"
#include "model/report.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "work/worktexts.h"
#include "workfiles/settings.h"
#include "workfiles/snapshots.h"

namespace ondaviva {

Document::Document(Canvas &plan, QObject *parent)
    : QObject(parent), m_plan(plan),
      m_writeSnapshot([](const Canvas &canvas) { return salvapic(canvas); })
{
    m_ws.piValue = singlePi();
    m_ws.metresPerPixel = 1.0f;
    m_levels = loadLevels();
}

Document::~Document() = default;

void Document::setSnapshotWriter(SnapshotWriter writer)
{
    m_writeSnapshot = std::move(writer);
}

void Document::setHelpSetter(std::function<void(const QString &)> setHelp)
{
    m_setHelp = std::move(setHelp);
}

bool Document::writeSnapshot()
{
    // The previous result is still in m_snapshotFailed while the message is decided, so it is
    // overwritten only afterwards. Of three failures in a row the first is said; a success in
    // between makes the next failure said again.
    const bool taken = m_writeSnapshot(m_plan);
    // A failure is said once, not at every click while the disk stays full.
    m_failureJustSaid = !taken && !m_snapshotFailed && m_setHelp;
    if (m_failureJustSaid)
        m_setHelp(texts::snapshotNotKept);
    m_snapshotFailed = !taken;
    // The site is recorded only together with its canvas, so an undo finds both for the same step.
    if (taken)
        m_undo.taken(m_site);
    return taken;
}

bool Document::edited()
{
    const bool taken = writeSnapshot();
    // The remembered levels belong to the last snapshot taken. When this one failed, that snapshot
    // is still the last and keeps them.
    if (taken)
        m_rememberedBeforeUndo.reset();
    // Kept in the session even without its undo step.
    emit changed();
    return taken;
}

bool Document::edit(const QString &name, const std::function<bool()> &fn)
{
    // A change that was not made leaves no trace here: no step name, no snapshot, no signal.
    if (!fn())
        return false;
    m_lastEdit = name;
    edited();
    return true;
}

bool Document::editedReplacing(SiteFile before, std::optional<FieldLevelSet> remembered)
{
    // Without its snapshot (a full disk) Undo cannot go back to before the change anyway.
    const bool taken = writeSnapshot();
    if (taken) {
        m_undo.replaced = std::move(before);
        m_rememberedBeforeUndo = std::move(remembered);
    }
    emit changed();
    return taken;
}

void Document::changedOutsideUndo()
{
    emit changed();
}

bool Document::undo(const std::function<void(const SiteFile &)> &putBack,
                    std::optional<FieldLevelSet> *remembered)
{
    // The canvas goes back first: if that fails, the site and its undo history have not been
    // touched yet.
    if (!undoSnapshot(m_plan))
        return false;
    SiteUndo::Undone back = m_undo.undone();
    if (back.replaced && putBack)
        putBack(*back.replaced);
    // Compared before setSite() overwrites m_site, and told only after it, so listeners find the
    // restored site.
    const bool otherPlan = back.site.planPng != m_site.planPng;
    setSite(std::move(back.site));
    if (otherPlan)
        emit planTaken();
    if (remembered)
        *remembered = m_rememberedBeforeUndo;
    m_rememberedBeforeUndo.reset();
    emit changed();
    return true;
}

void Document::setSite(Site site)
{
    Site next = withScale(std::move(site), m_ws.metresPerPixel);
    // An undo or an edit leaves most sources as they were, in their places: those keep their
    // outlines, which take thousands of points to make.
    std::vector<SourceOutline> outlines;
    outlines.reserve(next.sources.size());
    for (std::size_t i = 0; i < next.sources.size(); ++i) {
        // Sources are matched by position and m_site is still the old site here. Removing the
        // first of three different sources shifts the others, so both outlines are made again;
        // another plane height makes all of them again.
        const bool same = next.planeHeight == m_site.planeHeight && i < m_site.sources.size() &&
                          i < m_outlines.size() && next.sources[i] == m_site.sources[i];
        outlines.push_back(same ? m_outlines[i] : unitOutline(next.sources[i], next.planeHeight));
    }
    m_site = std::move(next);
    m_outlines = std::move(outlines);
}

void Document::replaceSite(const Site &site)
{
    // Another site offers other heights: its maps start from its own default.
    m_fieldChoice.reset();
    setSite(site);
    emit planTaken();
}

void Document::planReplaced(const QImage &plan, double planScale)
{
    Site next;
    KeptPlan kept = keptPlan(plan, planScale);
    next.planPng = std::move(kept.png);
    next.planScale = kept.planScale;
    next.info = m_site.info;
    replaceSite(next);
}

void Document::planShown(const QImage &picture, const QImage &fitted, const QImage &kept)
{
    // A picture 3000 pixels wide shown at 1500, with nothing in `kept`, is stored whole with a
    // scale of 0.5 canvas pixels to its pixel.
    if (!kept.isNull())
        planReplaced(kept, double(picture.width()) / kept.width());
    else if (fitted.size() == picture.size())
        planReplaced(m_plan.image());
    else
        planReplaced(picture, double(fitted.width()) / picture.width());
}

void Document::lobesDrawn(const LobePlot &plot, double height, double tilt)
{
    m_lobeDrawn = true;
    if (!drawsLobes(plot))
        return;
    Source source = sourceFromClick(m_ws, plot);
    // An unusable frequency, such as the 0 of an unknown one, is not copied to the source.
    if (usableFrequency(m_frequencyMHz))
        source.frequencyMHz = m_frequencyMHz;
    source.antennaFile = m_antennaFile;
    if (m_electricalTilt && usableTilt(*m_electricalTilt))
        source.electricalTilt = m_electricalTilt;
    if (source.lobeKind == QLatin1String("2")) {
        if (!verticalOutlineProblem(m_verticalCut))
            source.verticalOutline = m_verticalCut;
        source.height = height;
        source.mechanicalTilt = tilt;
    }
    m_site.sources.push_back(std::move(source));
    // Only the new source's outline is worked out: a click costs the same on a full site.
    m_outlines.push_back(unitOutline(m_site.sources.back(), m_site.planeHeight, plot.dots.get()));
}

void Document::scaleChanged()
{
    // setSite() takes its site by value, so the copy is rescaled while m_site stays as it was for
    // the comparison.
    setSite(m_site);
}

QString Document::fieldText(QPointF p) const
{
    if (m_site.sources.empty())
        return QString();
    return fieldValueText(totalFieldAt(m_outlines, p));
}

void Document::setLevels(const FieldLevelSet &levels)
{
    m_levels = levels;
}

void Document::setNorm(Norm norm)
{
    m_norm = norm;
}

SiteFile Document::settingsNow() const
{
    SiteFile settings = siteFileOf(m_ws, {}, m_levels);
    settings.norm = m_norm;
    return settings;
}

SiteFile Document::siteFile() const
{
    SiteFile file = siteFileOf(m_ws, m_site, m_levels, m_plan.image());
    file.norm = m_norm;
    return file;
}

FieldChoice Document::fieldChoice() const
{
    return fieldChoiceFor(m_site, m_fieldChoice);
}

void Document::antennaLoaded(std::vector<QPointF> verticalCut, double frequencyMHz,
                             const QString &antennaFile, std::optional<double> electricalTilt)
{
    m_lobeDrawn = false;
    m_verticalCut = std::move(verticalCut);
    m_frequencyMHz = frequencyMHz;
    m_antennaFile = antennaFile;
    m_electricalTilt = electricalTilt;
}

} // namespace ondaviva
