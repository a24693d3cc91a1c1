/*
 * Holds the site being worked on, with one field outline per source, and carries out the commands
 * that change, compute or draw it. An edit copies m_site, changes the copy and passes it to
 * setSite(), which renews the outlines, refreshes the open tables and emits changed();
 * lobesDrawn() alone appends in place. The snapshot comes after the edit and its drawing, because
 * snapshotTaken() records m_site as it then stands. Long computations run on local copies, and
 * their results are painted or stored only if the user lets them finish.
 */
#include "ui/sitework.h"

#include "model/compliance.h"
#include "model/exposure.h"
#include "model/fieldchoice.h"
#include "model/numbers.h"
#include "model/report.h"
#include "model/section.h"
#include "model/worksheet.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "surface/sitedrawing.h"
#include "surface/sitemap.h"
#include "ui/datisito.h"
#include "ui/longwork.h"
#include "ui/prompts.h"
#include "ui/puntiverifica.h"
#include "ui/quote.h"
#include "ui/session.h"
#include "ui/sezione.h"
#include "ui/singlewindow.h"
#include "ui/sorgenti.h"
#include "ui/texts.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondaviva {

namespace {

// Removes the items at the rows given in increasing order; rows out of range are ignored.
template <typename T> void eraseRows(std::vector<T> &items, const QList<int> &rows)
{
    // From the last row back, so that each index still names its item.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row >= 0 && *row < int(items.size()))
            items.erase(items.begin() + *row);
}

const QString noSources = QStringLiteral(
    "Il sito non ha ancora antenne: cliccare con il tasto sinistro del mouse nel punto in cui "
    "si trova ciascuna antenna, poi scegliere di nuovo 'Campo totale'.");

} // namespace

SiteWork::SiteWork(Session &session, QObject *parent) : QObject(parent), m_session(session) {}

// Replaces the whole site, keeping m_outlines parallel to m_site.sources: the outline at index i
// belongs to the source at index i. The parameter is taken by value, so a caller may pass m_site
// itself, as scaleChanged() does, and the old site is still there to compare with.
void SiteWork::setSite(Site site)
{
    Site next = withScale(std::move(site), m_session.ws.metresPerPixel);
    // An undo or an edit leaves most sources as they were, in their places: those keep their
    // outlines, which take thousands of points to make.
    std::vector<SourceOutline> outlines;
    outlines.reserve(next.sources.size());
    for (std::size_t i = 0; i < next.sources.size(); ++i) {
        // Sources are compared place by place, not searched for. The plane height is part of the
        // test because unitOutline() depends on it: a new height makes every outline again, even
        // where the sources are equal.
        const bool same = next.planeHeight == m_site.planeHeight && i < m_site.sources.size() &&
                          i < m_outlines.size() && next.sources[i] == m_site.sources[i];
        outlines.push_back(same ? m_outlines[i] : unitOutline(next.sources[i], next.planeHeight));
    }
    m_site = std::move(next);
    m_outlines = std::move(outlines);
    // Comes after both members are replaced, since the points table computes its fields from
    // m_site.
    refreshWindow();
    emit changed();
}

void SiteWork::refreshWindow()
{
    if (m_sorgenti)
        m_sorgenti->showSite(m_site, m_session.ws.metresPerPixel, m_levels);
    if (m_punti) {
        // A site that cannot be verified still gets its table: the problem takes the place of the
        // summary sentence, and the table is made without a norm.
        const std::optional<QString> problem = unverifiableProblem(m_site);
        const QString summary = problem ? *problem : complianceSentence(verifySite(m_site, m_norm));
        TextTable table = complianceTable(m_site, m_session.ws.metresPerPixel,
                                          QPointF(m_session.ws.refX, m_session.ws.refY),
                                          problem ? std::nullopt : std::optional(m_norm));
        // The name, then the drawing level, last, where they move nothing the window showed
        // before. A drawing level is only what the drawing shows: the verdicts are the norm's.
        table.headers.append(QStringLiteral("Nome"));
        table.headers.append(QStringLiteral("Livello di disegno"));
        // The totals are matched to the rows by index, so complianceTable() must give one row per
        // verification point, in the site's order. The two cells are appended in the same order as
        // the two headers above.
        const std::vector<double> totals = totalFieldsAtPoints(m_site);
        for (qsizetype i = 0; i < table.rows.size(); ++i) {
            const auto point = std::size_t(i);
            table.rows[i].append(m_site.verificationPoints[point].name);
            table.rows[i].append(drawingLevelText(totals[point], m_levels));
        }
        m_punti->showPoints(table, summary);
    }
}

void SiteWork::setNorm(Norm norm)
{
    // Putting back a site file's settings also comes through here, often with the norm already in
    // use; that must not count as a change of the work.
    if (norm == m_norm)
        return;
    m_norm = norm;
    refreshWindow();
    // The norm is part of the work: the session keeps it.
    emit changed();
}

// Worked out at each call from the site as it is now and the choice remembered, if there is one.
// Campo totale and Verifica limiti both start from it, so they agree on where the field is taken.
FieldChoice SiteWork::fieldChoice() const
{
    return fieldChoiceFor(m_site, m_fieldChoice);
}

void SiteWork::setLevels(const FieldLevelSet &levels)
{
    m_levels = levels;
    refreshWindow();
}

// Adds the source that has just been drawn. Frequency, outline, height and tilt replace what
// sourceFromClick() gave only under the conditions below; otherwise its values stay. No snapshot
// is asked for here.
void SiteWork::lobesDrawn(const LobePlot &plot, const std::vector<QPointF> &verticalCut,
                          double frequencyMHz, double height, double tilt)
{
    if (!drawsLobes(plot))
        return;
    Source source = sourceFromClick(m_session.ws, plot);
    // A frequency that is not usable is passed over without a message, and the source is added all
    // the same.
    if (usableFrequency(frequencyMHz))
        source.frequencyMHz = frequencyMHz;
    // Only a source of kind "2" takes the vertical cut, height and tilt given by the caller. A cut
    // with a problem is left out, but the height and tilt are still taken.
    if (source.lobeKind == QLatin1String("2")) {
        if (!verticalOutlineProblem(verticalCut))
            source.verticalOutline = verticalCut;
        source.height = height;
        source.mechanicalTilt = tilt;
    }
    // This bypasses setSite(), so the two vectors must grow together here: a source without its
    // outline would shift the index match on which setSite() relies.
    m_site.sources.push_back(std::move(source));
    // Only the new source's outline is worked out: a click costs the same on a full site.
    m_outlines.push_back(unitOutline(m_site.sources.back(), m_site.planeHeight, plot.dots.get()));
    refreshWindow();
    emit changed();
}

void SiteWork::planReplaced(const QImage &plan)
{
    // A new plan has antennas of its own; who and where stay.
    Site next;
    // Starting from an empty Site also drops the points, the sections and the evaluation heights.
    // The norm and the drawing levels are members of this class, not of the site, and stay in
    // force.
    next.planPng = canvasPng(plan);
    next.info = m_site.info;
    m_fieldChoice.reset();
    setSite(std::move(next));
}

void SiteWork::replaceSite(const Site &site)
{
    // Another site offers other heights: its maps start from its own default.
    m_fieldChoice.reset();
    setSite(site);
}

void SiteWork::openedOver(SiteFile before)
{
    m_undo.replaced = std::move(before);
}

void SiteWork::scaleChanged()
{
    // The site is unchanged, but setSite() passes it through withScale() with the new metres per
    // pixel and makes again the outline of any source that differs as a result.
    setSite(m_site);
}

void SiteWork::snapshotTaken()
{
    m_undo.taken(m_site);
    // The scale may have changed with the snapshot's command: positions follow it.
    refreshWindow();
}

SiteFile SiteWork::settingsNow() const
{
    // The site part is left empty on purpose: m_undo keeps the sites itself, through
    // snapshotTaken(), and only needs the settings that go with them.
    SiteFile settings = siteFileOf(m_session.ws, {}, m_levels);
    settings.norm = m_norm;
    return settings;
}

// For a command that changes settings as well as the canvas. `before` must be taken before the
// change, with settingsNow(). If the snapshot fails it is dropped, since there is no undo step for
// it to belong to.
bool SiteWork::snapshotReplacing(SiteFile before)
{
    if (!m_session.snapshot())
        return false;
    m_undo.replaced = std::move(before);
    return true;
}

void SiteWork::undone(const std::function<void(const SiteFile &)> &putBack)
{
    // The settings go back before the site, because setSite() scales with the worksheet's metres
    // per pixel and putBack may restore another value. In the opposite order the old site would be
    // scaled with the newer calibration.
    SiteUndo::Undone back = m_undo.undone();
    if (back.replaced && putBack)
        putBack(*back.replaced);
    setSite(std::move(back.site));
}

QString SiteWork::fieldText(QPointF p) const
{
    // Without sources the text is empty rather than a zero, so the caller can tell "nothing to
    // measure" from a very low field.
    if (m_site.sources.empty())
        return QString();
    return fieldValueText(totalFieldAt(m_outlines, p));
}

void SiteWork::addVerificationPoint(QPointF at)
{
    Site next = m_site;
    next.verificationPoints.emplace_back(at);
    const double volts = totalFieldAt(m_outlines, at);
    setSite(std::move(next));
    // Drawn before the snapshot, so that the mark and the point belong to the same undo step.
    drawVerificationPoint(m_session.plan, at, fieldValueText(volts) + QStringLiteral(" V/m"));
    m_session.snapshot();
}

void SiteWork::msorgentiClick()
{
    // Read before showSingleWindow() fills the pointer. Connecting on every click would pile up
    // connections on a window already open, and one typed value would then be applied several
    // times.
    const bool opening = !m_sorgenti;
    showSingleWindow(m_sorgenti, [this] { return new Sorgenti(m_session.window); });
    if (opening) {
        connect(m_sorgenti, &Sorgenti::removeRequested, this, &SiteWork::removeSources);
        connect(m_sorgenti, &Sorgenti::planeHeightTyped, this, &SiteWork::typePlaneHeight);
        connect(m_sorgenti, &Sorgenti::sourceValueTyped, this, &SiteWork::typeSourceValue);
        // The new window is empty until now: refreshWindow() fills only windows that exist, so
        // earlier changes never reached it.
        refreshWindow();
    }
}

void SiteWork::removeSources(const QList<int> &rows)
{
    Site next = m_site;
    // With sources A, B, C, D and rows 0 and 2, B and D are left at places 0 and 1. Neither is
    // where it was, so setSite() makes both outlines again; sources before the first removed row
    // keep theirs.
    eraseRows(next.sources, rows);
    setSite(std::move(next));
    // Undo brings the sources back; the lobes already painted stay, as any painting does.
    m_session.snapshot();
}

// The common path of the numbers typed in the tables: read, check, apply to a copy, store,
// snapshot. False means the value was refused and the user told. True also covers a value equal to
// the one already there, which adds no undo step.
bool SiteWork::applyTyped(const QString &text,
                          const std::function<std::optional<QString>(double)> &problem,
                          const std::function<void(Site &, double)> &apply)
{
    const std::optional<double> value = userNumber(text);
    // Text that is not a number is passed to the check as NaN, so that one message covers both
    // cases. A check given here must therefore refuse NaN, because *value is read below without
    // another test.
    const std::optional<QString> refused =
        value ? problem(*value) : problem(std::numeric_limits<double>::quiet_NaN());
    if (refused) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, *refused);
        refreshWindow(); // the value it had comes back
        return false;
    }
    Site next = m_site;
    apply(next, *value);
    if (next == m_site)
        return true;
    setSite(std::move(next));
    // Undo brings the value before back.
    m_session.snapshot();
    return true;
}

void SiteWork::typePlaneHeight(const QString &text)
{
    applyTyped(text, planeHeightProblem,
               [](Site &site, double metres) { site.planeHeight = metres; });
}

void SiteWork::typeSourceValue(int row, int column, const QString &text)
{
    // The row comes from a table, not from the site, so it is checked before it is used as an
    // index.
    if (row < 0 || row >= int(m_site.sources.size()))
        return;
    const auto index = std::size_t(row);
    // Builds the function that stores a typed number in one field of this source, the field being
    // given as a pointer to member. The index is captured by value and used on the copy that
    // applyTyped() makes.
    const auto value = [index](double Source::*field) {
        return [index, field](Site &site, double typed) { site.sources[index].*field = typed; };
    };
    switch (column) {
    case Sorgenti::HeightColumn:
        applyTyped(text, antennaHeightProblem, value(&Source::height));
        break;
    case Sorgenti::TiltColumn:
        applyTyped(text, tiltProblem, value(&Source::mechanicalTilt));
        break;
    case Sorgenti::FrequencyColumn:
        // An empty box takes the frequency back to not set.
        if (text.trimmed().isEmpty())
            applyTyped(
                QStringLiteral("0"), [](double) { return std::optional<QString>(); },
                value(&Source::frequencyMHz));
        else
            applyTyped(text, frequencyProblem, value(&Source::frequencyMHz));
        break;
    case Sorgenti::AlphaColumn:
        applyTyped(text, alphaProblem, value(&Source::alpha24h));
        break;
    // Other columns hold nothing that can be typed here and are ignored.
    default:
        break;
    }
}

void SiteWork::mcampoClick()
{
    if (m_site.sources.empty()) {
        m_session.prompts.message(Prompts::Icon::Information, texts::attention, noSources);
        return;
    }
    FieldChoice choice = fieldChoice();
    if (!m_site.evaluationHeights.empty()) {
        // The plan's plane, one of the heights, or the envelope of them all: one list however
        // many heights there are, the choice kept from last time (at first the envelope).
        const std::vector<FieldChoice> offered = offeredFieldChoices(m_site);
        QStringList items;
        for (const FieldChoice &offer : offered)
            items << fieldChoiceName(offer);
        const auto current = std::find(offered.begin(), offered.end(), choice);
        const int chosen = m_session.prompts.chooseFromList(
            QStringLiteral("Campo totale"), QStringLiteral("A quale quota calcolare il campo?"),
            items, int(current - offered.begin()));
        // A list closed without a choice is expected as an index outside the offers; nothing is
        // computed then, and the remembered choice stays.
        if (chosen < 0 || chosen >= int(offered.size()))
            return;
        choice = offered[std::size_t(chosen)];
    }
    FieldMap map;
    // The computation reads these local copies and writes only `map`, so it touches neither m_site
    // nor the canvas while it runs.
    const Site site = m_site;
    const QSize size = m_session.plan.size();
    if (!runLongWork(m_session.window, QStringLiteral("Calcolo del campo totale..."),
                     [&] { map = fieldChoiceMap(site, choice, size); }))
        return;
    // Remembered only after the map is complete: cancelling the computation leaves the previous
    // choice for next time. A site without evaluation heights was offered no choice, so there is
    // none to keep.
    if (!m_site.evaluationHeights.empty())
        m_fieldChoice = choice;
    // The lobes' colours, lowest level first, so the highest is painted last.
    paintFieldOutlines(m_session.plan, map, drawingOrder(m_levels));
    m_session.snapshot();
}

void SiteWork::mquoteClick()
{
    Quote dialog(m_session.prompts, m_site.evaluationHeights, m_session.window);
    // OK with the same heights counts as no change, so it leaves no empty step for Undo.
    if (m_session.prompts.runDialog(dialog) != QDialog::Accepted ||
        dialog.chosen() == m_site.evaluationHeights)
        return;
    Site next = m_site;
    next.evaluationHeights = dialog.chosen();
    setSite(std::move(next));
    // Undo brings the heights before back.
    m_session.snapshot();
}

void SiteWork::msezioneClick()
{
    // The site file keeps no more: a site the program cannot open again is never made.
    if (m_site.sections.size() >= std::size_t(maxSiteSections)) {
        m_session.prompts.message(Prompts::Icon::Information, texts::attention,
                                  QStringLiteral("Il sito ha già %1 sezioni verticali, quante "
                                                 "ne può conservare.")
                                      .arg(maxSiteSections));
        return;
    }
    // The pick has three states: no value means no section is being placed, an empty inner value
    // means A is awaited, and a point inside means B is awaited. Choosing the command again after
    // A has been clicked starts over from A.
    m_sectionPick.emplace();
    m_session.setHelp(QStringLiteral("Sezione verticale: cliccare con il tasto sinistro del mouse "
                                     "il punto A, poi il punto B. Esc o il tasto destro "
                                     "annullano."));
}

void SiteWork::cancelSection()
{
    if (!m_sectionPick)
        return;
    m_sectionPick.reset();
    m_session.setHelp(QStringLiteral("Sezione verticale annullata."));
}

// Returns true when the click belonged to the section being placed, even if it was cancelled or
// refused, so that the caller does not also treat it as an ordinary click. False means no section
// was being placed.
bool SiteWork::sectionClick(int button, QPointF at)
{
    if (!m_sectionPick)
        return false;
    if (button != 1) {
        cancelSection();
        return true;
    }
    if (!*m_sectionPick) {
        *m_sectionPick = at;
        m_session.setHelp(QStringLiteral("Sezione verticale: ora cliccare il punto B."));
        return true;
    }
    const QPointF a = **m_sectionPick;
    // Cleared before the input box opens, so every way out from here on, Annulla, a bad range or
    // an interrupted computation, ends the placing. The user then has to choose the command again
    // and click both points.
    m_sectionPick.reset();
    const QString defaultRange = heightsText({defaultSectionZMin, defaultSectionZMax});
    const std::optional<QString> typed = m_session.prompts.inputBox(
        QStringLiteral("Quote della sezione in metri, dalla più bassa alla più alta"),
        QStringLiteral("Sezione verticale"), defaultRange);
    if (!typed)
        return true;
    const HeightsReadResult range = heightsFromText(*typed);
    std::optional<QString> problem;
    // Exactly two heights are needed: one alone, or three, is refused here, before front() and
    // back() are read. sectionProblem() then judges the points and the heights together.
    if (!range.heights || range.heights->size() != 2)
        problem = QStringLiteral("Bisogna inserire due quote in metri, la più bassa e la più alta "
                                 "(per esempio %1)")
                      .arg(defaultRange);
    else
        problem = sectionProblem(a, at, range.heights->front(), range.heights->back());
    if (problem) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        return true;
    }
    const SiteSection section{a, at, range.heights->front(), range.heights->back()};
    QImage picture;
    const Site site = m_site;
    const float metresPerPixel = m_session.ws.metresPerPixel;
    const FieldLevelSet levels = m_levels;
    if (!runLongWork(m_session.window, QStringLiteral("Calcolo della sezione verticale..."),
                     [&] { picture = sectionPicture(site, section, metresPerPixel, levels); })) {
        m_session.setHelp(QStringLiteral("Sezione verticale annullata."));
        return true;
    }
    // The site keeps the section, not its picture: saved, reported and undone with the rest.
    Site next = m_site;
    next.sections.push_back(section);
    setSite(std::move(next));
    m_session.snapshot();
    // The number is read after setSite() has added the section, so the first one is titled 1. The
    // window deletes itself when closed, and the section stays in the site.
    auto *window = new Sezione(m_session.prompts, picture,
                               QStringLiteral("Sezione verticale %1").arg(m_site.sections.size()),
                               m_session.window);
    window->show();
    m_session.setHelp(QStringLiteral("La sezione verticale è nella sua finestra: 'Salva PNG...' "
                                     "la salva, la relazione PDF la riporta."));
    return true;
}

void SiteWork::mpuntiClick()
{
    // As in msorgentiClick(), the signals are connected and the table filled only when this click
    // makes the window.
    const bool opening = !m_punti;
    showSingleWindow(m_punti, [this] { return new PuntiVerifica(m_session.window); });
    if (opening) {
        connect(m_punti, &PuntiVerifica::removeRequested, this, &SiteWork::removePoints);
        connect(m_punti, &PuntiVerifica::heightTyped, this, &SiteWork::typePointHeight);
        connect(m_punti, &PuntiVerifica::nameTyped, this, &SiteWork::typePointName);
        connect(m_punti, &PuntiVerifica::environmentChosen, this,
                &SiteWork::choosePointEnvironment);
        refreshWindow();
    }
}

void SiteWork::removePoints(const QList<int> &rows)
{
    Site next = m_site;
    eraseRows(next.verificationPoints, rows);
    setSite(std::move(next));
    // Undo brings the points back; their marks stay painted, as any painting does.
    m_session.snapshot();
}

void SiteWork::typePointHeight(int row, const QString &text)
{
    if (row < 0 || row >= int(m_site.verificationPoints.size()))
        return;
    const auto index = std::size_t(row);
    applyTyped(text, pointHeightProblem, [index](Site &site, double metres) {
        site.verificationPoints[index].height = metres;
    });
}

void SiteWork::typePointName(int row, const QString &text)
{
    // Compared after trimming, as it is stored: adding only spaces around a name changes nothing
    // and leaves no undo step.
    if (row < 0 || row >= int(m_site.verificationPoints.size()) ||
        m_site.verificationPoints[std::size_t(row)].name == text.trimmed())
        return;
    Site next = m_site;
    next.verificationPoints[std::size_t(row)].name = text.trimmed();
    setSite(std::move(next));
    m_session.snapshot();
}

void SiteWork::mridisegnaClick()
{
    const QImage plan =
        m_site.planPng.isEmpty() ? QImage() : QImage::fromData(m_site.planPng, "PNG");
    // Covers both a site with no plan bytes and bytes that do not decode as PNG. The canvas is
    // left as it is.
    if (plan.isNull()) {
        m_session.prompts.message(
            Prompts::Icon::Information, texts::attention,
            QStringLiteral("Il sito non conserva la planimetria com'era aperta (un sito salvato "
                           "prima che la conservasse): aprire di nuovo la planimetria per "
                           "ridisegnare."));
        return;
    }
    // Only the canvas changes: m_site is read, not edited, so changed() is not emitted from here.
    redrawSite(m_session.plan, plan, m_site, m_levels);
    m_session.setHelp(QStringLiteral("Tela ridisegnata dalla planimetria e dai dati del sito: "
                                     "Annulla torna al disegno di prima."));
    m_session.snapshot();
}

void SiteWork::mdatiClick()
{
    DatiSito dialog(m_site.info, m_session.window);
    if (m_session.prompts.runDialog(dialog) != QDialog::Accepted || dialog.chosen() == m_site.info)
        return;
    Site next = m_site;
    next.info = dialog.chosen();
    setSite(std::move(next));
    // Undo brings the data before back.
    m_session.snapshot();
}

void SiteWork::choosePointEnvironment(int row, Environment environment)
{
    if (row < 0 || row >= int(m_site.verificationPoints.size()) ||
        m_site.verificationPoints[std::size_t(row)].environment == environment)
        return;
    Site next = m_site;
    next.verificationPoints[std::size_t(row)].environment = environment;
    setSite(std::move(next));
    m_session.snapshot();
}

void SiteWork::mverificaClick()
{
    if (const std::optional<QString> problem = unverifiableProblem(m_site)) {
        m_session.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        return;
    }
    // In the same order as the buttons below, since the answer is used as an index. Annulla is the
    // fourth button, index 3, and falls outside the three norms.
    const std::array<Norm, 3> norms{Norm::It2024, Norm::It2003, Norm::Icnirp2020};
    const int choice = m_session.prompts.chooseOne(
        QStringLiteral("Verifica limiti"), QStringLiteral("Con quale norma verificare il sito?"),
        {QStringLiteral("L. 214/2023"), QStringLiteral("DPCM 8 luglio 2003"),
         QStringLiteral("ICNIRP 2020"), texts::cancel});
    if (choice < 0 || choice >= int(norms.size()))
        return;
    const Norm norm = norms[std::size_t(choice)];
    // At the field Campo totale shows: the limit in the colour of the first level, the
    // attention value in that of the second.
    const FieldChoice where = fieldChoice();
    const QSize size = m_session.plan.size();
    const std::optional<double> attention = attentionValue(norm);
    LimitMaps maps;
    const Site site = m_site;
    if (!runLongWork(m_session.window, QStringLiteral("Verifica dei limiti..."),
                     [&] { maps = limitMaps(site, where, norm, size); }))
        return;
    // Undo puts the norm before back with the canvas.
    const SiteFile before = settingsNow();
    // Set only now, after the maps are complete, so that a cancelled computation leaves the norm
    // in force. settingsNow() has to come first, or Undo would be given the new norm as the old
    // one.
    setNorm(norm);
    // The quotient map needs one level whatever the norm: the limit's outline runs where the
    // quotient is 1. The attention value is drawn from a map of its own, and only if the norm has
    // such a value and that map was made.
    const FieldLevel limit{1.0f, fieldLevels[3].colour};
    paintFieldOutlines(m_session.plan, maps.quotient, std::span(&limit, 1));
    if (attention && maps.daily) {
        const FieldLevel daily{float(*attention), fieldLevels[2].colour};
        paintFieldOutlines(m_session.plan, *maps.daily, std::span(&daily, 1));
    }
    snapshotReplacing(before);
    // Uses m_norm, which setNorm() has just made the chosen one, so the message and the points
    // table give the same verdict.
    const SiteVerification verification = verifySite(m_site, m_norm);
    m_session.prompts.message(
        verification.complies ? Prompts::Icon::Information : Prompts::Icon::Warning,
        QStringLiteral("Verifica limiti"),
        complianceSentence(verification) +
            QStringLiteral("\n\nContorni disegnati: %1.\n").arg(fieldChoiceText(m_site, where)) +
            texts::normBecomesSites);
}

void SiteWork::mcancsitoClick()
{
    const std::size_t sources = m_site.sources.size();
    const std::size_t points = m_site.verificationPoints.size();
    if (sources == 0 && points == 0) {
        // Nothing of the site's own to lose: the canvas stays as drawn.
        m_session.prompts.message(Prompts::Icon::Information, texts::attention,
                                  texts::siteAlreadyEmpty);
        return;
    }
    if (!m_session.prompts.askYesNo(Prompts::Icon::Warning, texts::attention,
                                    texts::clearSiteQuestion.arg(sources).arg(points), true))
        return;
    // The sources and points go; the plan they stand on and who and where stay.
    Site next;
    next.planPng = m_site.planPng;
    next.info = m_site.info;
    // Decoded before `next` is moved into setSite(). A plan that is missing or unreadable gives a
    // null image: the site is still cleared, and the canvas keeps its drawing.
    const QImage plan = next.planPng.isEmpty() ? QImage() : QImage::fromData(next.planPng, "PNG");
    setSite(std::move(next));
    // The canvas shows the plan as it was opened, without the drawings of the sources gone.
    if (!plan.isNull())
        redrawSite(m_session.plan, plan, m_site, m_levels);
    // Undo brings the site back with its drawing.
    m_session.snapshot();
}

} // namespace ondaviva
