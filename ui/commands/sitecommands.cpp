/*
 * Carries out the commands on the site: its sources, verification points, evaluation heights,
 * sections, field levels and norm, and the maps painted from them. An edit of the site's data
 * copies the site, changes the copy, hands it to the document with setSite() and then calls
 * edited(), in that order. The document's changed signal leads back to refreshWindow(), which
 * fills the open tables again, so the slots that take typed values never update a window's cells
 * themselves. Long calculations work on copies and paint or store their result only when they ran
 * to the end. Levels and norm are settings outside that pattern: their state is taken before the
 * change and passed to editedReplacing().
 */
#include "ui/commands/sitecommands.h"

#include "model/compliance.h"
#include "model/exposure.h"
#include "model/fieldchoice.h"
#include "model/numbers.h"
#include "model/report.h"
#include "model/section.h"
#include "model/worksheet.h"
#include "surface/buildingdrawing.h"
#include "surface/canvas.h"
#include "surface/sitecanvas.h"
#include "surface/sitedrawing.h"
#include "surface/sitemap.h"
#include "ui/commands/commandcontext.h"
#include "ui/datisito.h"
#include "ui/livelli.h"
#include "ui/longwork.h"
#include "ui/prompts.h"
#include "ui/puntiverifica.h"
#include "ui/quote.h"
#include "ui/sezione.h"
#include "ui/singlewindow.h"
#include "ui/sorgenti.h"
#include "ui/texts.h"
#include "work/document.h"
#include "work/siteimport.h"
#include "workfiles/settings.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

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

SiteCommands::SiteCommands(CommandContext &context, Hooks hooks, QObject *parent)
    : QObject(parent), m_context(context), m_doc(context.document), m_hooks(std::move(hooks))
{
    // The windows show the work as every edit leaves it.
    connect(&m_doc, &Document::changed, this, &SiteCommands::refreshWindow);
}

void SiteCommands::refreshWindow()
{
    // Either window may be absent, and each is filled only if it is there; this is also called
    // directly to fill a window just opened.
    if (m_sorgenti)
        m_sorgenti->showSite(m_doc.site(), m_doc.ws().metresPerPixel, m_doc.levels(),
                             m_doc.ws().georeference);
    if (m_punti) {
        // When the site cannot be verified, the reason takes the place of the summary and the
        // table is built without a norm, so that no verdict is computed from incomplete data.
        const std::optional<QString> problem = unverifiableProblem(m_doc.site());
        const QString summary =
            problem ? *problem : complianceSentence(verifySite(m_doc.site(), m_doc.norm()));
        TextTable table = complianceTable(m_doc.site(), m_doc.ws().metresPerPixel,
                                          QPointF(m_doc.ws().refX, m_doc.ws().refY),
                                          problem ? std::nullopt : std::optional(m_doc.norm()));
        // The name, then the drawing level, last, where they move nothing the window showed
        // before. A drawing level is only what the drawing shows: the verdicts are the norm's.
        table.headers.append(QStringLiteral("Nome"));
        table.headers.append(QStringLiteral("Livello di disegno"));
        const std::vector<double> totals = totalFieldsAtPoints(m_doc.site());
        // The row number also indexes the points and their totals, so the table must hold one row
        // for each verification point, in the site's order.
        for (qsizetype i = 0; i < table.rows.size(); ++i) {
            const auto point = std::size_t(i);
            table.rows[i].append(m_doc.site().verificationPoints[point].name);
            table.rows[i].append(drawingLevelText(totals[point], m_doc.levels()));
        }
        m_punti->showPoints(table, summary);
    }
}

void SiteCommands::addVerificationPoint(QPointF at)
{
    if (const std::optional<QString> full = addPoint(m_doc, at))
        m_context.prompts.message(Prompts::Icon::Information, texts::attention, *full);
}

void SiteCommands::msorgentiClick()
{
    // Read before the call that fills the pointer. Only a new window is connected: connecting
    // again at each choice of the command would run every slot several times for one signal.
    const bool opening = !m_sorgenti;
    showSingleWindow(m_sorgenti, [this] { return new Sorgenti(m_context.window); });
    if (opening) {
        connect(m_sorgenti, &Sorgenti::removeRequested, this, &SiteCommands::removeSources);
        connect(m_sorgenti, &Sorgenti::planeHeightTyped, this, &SiteCommands::typePlaneHeight);
        connect(m_sorgenti, &Sorgenti::sourceValueTyped, this, &SiteCommands::typeSourceValue);
        // A new window has missed the earlier changed signals, so it is filled here once.
        refreshWindow();
    }
}

void SiteCommands::removeSources(const QList<int> &rows)
{
    Site next = m_doc.site();
    // With rows 1 and 3 of five sources, 3 goes first and then 1, which leaves 0, 2 and 4; the
    // other way round, the second removal would hit the wrong source.
    eraseRows(next.sources, rows);
    m_doc.setSite(std::move(next));
    // Undo brings the sources back; the lobes already painted stay, as any painting does.
    m_doc.edited();
}

// The common path of the typed numbers: the text is read, judged by `problem`, written into a copy
// of the site by `apply`, and kept. True means the value stands, even if it was there already;
// false means it was refused and the message shown.
bool SiteCommands::applyTyped(const QString &text,
                              const std::function<std::optional<QString>(double)> &problem,
                              const std::function<void(Site &, double)> &apply)
{
    // Text that is no number is judged as NaN, so that `problem` words that refusal too. A
    // `problem` passed here must therefore refuse NaN, unless the text is known to be a number:
    // past the test the value is used without another check.
    const std::optional<double> value = userNumber(text);
    const std::optional<QString> refused =
        value ? problem(*value) : problem(std::numeric_limits<double>::quiet_NaN());
    if (refused) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, *refused);
        refreshWindow(); // the value it had comes back
        return false;
    }
    Site next = m_doc.site();
    apply(next, *value);
    // Typing the value already there makes no edit, and so leaves nothing for Undo to step
    // through.
    if (next == m_doc.site())
        return true;
    m_doc.setSite(std::move(next));
    // Undo brings the value before back.
    m_doc.edited();
    return true;
}

void SiteCommands::typePlaneHeight(const QString &text)
{
    applyTyped(text, planeHeightProblem,
               [](Site &site, double metres) { site.planeHeight = metres; });
}

void SiteCommands::typeSourceValue(int row, int column, const QString &text)
{
    // Checked before the index is built into the functions below, which use it on the site's
    // sources without a test of their own.
    if (row < 0 || row >= int(m_doc.site().sources.size()))
        return;
    const auto index = std::size_t(row);
    // Builds the `apply` function of one field: with row 2, value(&Source::height) gives a
    // function that writes the typed number into sources[2].height. Index and field are captured
    // by value, since the inner function outlives the call that makes it.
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
    // Not set is stored as 0. It is passed with a check that accepts it, so frequencyProblem
    // judges only what the user really typed.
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
    default:
        break;
    }
}

void SiteCommands::mcampoClick()
{
    // Tested before the question about the height, which would be pointless without a source.
    if (m_doc.site().sources.empty()) {
        m_context.prompts.message(Prompts::Icon::Information, texts::attention, noSources);
        return;
    }
    FieldChoice choice = m_doc.fieldChoice();
    if (!m_doc.site().evaluationHeights.empty()) {
        // The plan's plane, one of the heights, or the envelope of them all: one list however
        // many heights there are, the choice kept from last time (at first the envelope).
        const std::vector<FieldChoice> offered = offeredFieldChoices(m_doc.site());
        QStringList items;
        for (const FieldChoice &offer : offered)
            items << fieldChoiceName(offer);
        const auto current = std::find(offered.begin(), offered.end(), choice);
        const int chosen = m_context.prompts.chooseFromList(
            QStringLiteral("Campo totale"), QStringLiteral("A quale quota calcolare il campo?"),
            items, int(current - offered.begin()));
        // An index outside the list means nothing was chosen: the command ends before anything is
        // computed, painted or remembered.
        if (chosen < 0 || chosen >= int(offered.size()))
            return;
        choice = offered[std::size_t(chosen)];
    }
    FieldMap map;
    // The work reads these copies, so no edit of the document can change its input halfway.
    const Site site = m_doc.site();
    const QSize size = m_context.plan.size();
    if (!runLongWork(m_context.window, QStringLiteral("Calcolo del campo totale..."),
                     [&] { map = fieldChoiceMap(site, choice, size); }))
        return;
    // Stored only after the calculation has finished, so giving up keeps the choice of last time.
    // mverificaClick() later draws its outlines at this same choice.
    if (!m_doc.site().evaluationHeights.empty())
        m_doc.setFieldChoice(choice);
    // The lobes' colours, lowest level first, so the highest is painted last.
    paintFieldOutlines(m_context.plan, map, drawingOrder(m_doc.levels()));
    m_doc.edited();
}

void SiteCommands::mlivelliClick()
{
    Livelli dialog(m_context.prompts, m_doc.levels(), m_context.window);
    // Confirming the dialog with the levels unchanged counts as cancelling: nothing is saved and
    // no undo step is made.
    if (m_context.prompts.runDialog(dialog) != QDialog::Accepted ||
        dialog.chosen() == m_doc.levels())
        return;
    // An edit like any other: Undo puts the levels before back.
    const SiteFile before = m_doc.settingsNow();
    // Both the settings in use and the levels saved for the next start are read here, before the
    // lines below replace them. The saved ones travel with the undo step, and the Undo command
    // writes them back with saveLevels().
    const FieldLevelSet remembered = loadLevels();
    m_hooks.useLevels(dialog.chosen());
    QString reason;
    // A failed save is only reported: the new levels stay in use in this session, and the edit is
    // recorded all the same.
    if (!saveLevels(m_doc.levels(), &reason))
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention,
                                  texts::levelsNotKept.arg(reason));
    m_doc.editedReplacing(before, remembered);
}

void SiteCommands::mquoteClick()
{
    Quote dialog(m_context.prompts, m_doc.site().evaluationHeights, m_context.window);
    if (m_context.prompts.runDialog(dialog) != QDialog::Accepted ||
        dialog.chosen() == m_doc.site().evaluationHeights)
        return;
    Site next = m_doc.site();
    // Only the list changes here, no field is computed; the next mcampoClick() offers the new
    // heights.
    next.evaluationHeights = dialog.chosen();
    m_doc.setSite(std::move(next));
    // Undo brings the heights before back.
    m_doc.edited();
}

const std::vector<SiteSection> &SiteCommands::sections() const
{
    // This is the document's own list and not a copy, so it should be read again after an edit and
    // not kept across one.
    return m_doc.site().sections;
}

void SiteCommands::msezioneClick()
{
    // The site file keeps no more: a site the program cannot open again is never made.
    if (m_doc.site().sections.size() >= std::size_t(maxSiteSections)) {
        m_context.prompts.message(Prompts::Icon::Information, texts::attention,
                                  QStringLiteral("Il sito ha già %1 sezioni verticali, quante "
                                                 "ne può conservare.")
                                      .arg(maxSiteSections));
        return;
    }
    // An optional within an optional: the outer one says that a section is being picked, the inner
    // one holds point A once clicked. emplace() sets the outer and leaves the inner empty, whereas
    // assigning nullopt would end the picking. Choosing the command again halfway starts over from
    // point A.
    m_sectionPick.emplace();
    m_context.setHelp(QStringLiteral("Sezione verticale: cliccare con il tasto sinistro del mouse "
                                     "il punto A, poi il punto B. Esc o il tasto destro "
                                     "annullano."));
}

void SiteCommands::cancelSection()
{
    if (dropSection())
        m_context.setHelp(QStringLiteral("Sezione verticale annullata."));
}

bool SiteCommands::dropSection()
{
    // Ends the picking without a word and tells whether there was one, so that cancelSection()
    // changes the help text only when something was really cancelled.
    return std::exchange(m_sectionPick, std::nullopt).has_value();
}

// The result tells whether the click was used up by the section, not whether a section was made:
// once picking has begun it is true on every path, cancelled or refused ones included.
bool SiteCommands::sectionClick(int button, QPointF at)
{
    if (!m_sectionPick)
        return false;
    // Button 1 is the left one. A click with another button cancels, and is still used up so that
    // it does nothing else on the plan.
    if (button != 1) {
        cancelSection();
        return true;
    }
    if (!*m_sectionPick) {
        *m_sectionPick = at;
        m_context.setHelp(QStringLiteral("Sezione verticale: ora cliccare il punto B."));
        return true;
    }
    // Point A is copied and the picking ended before the box opens. From here on, a cancelled box,
    // refused heights or an interrupted calculation all leave no click awaited, and a new try
    // starts from the menu.
    const QPointF a = **m_sectionPick;
    m_sectionPick.reset();
    // Written from the default heights once, then used both as the box's proposal and as the
    // example in the refusal, so the two cannot disagree.
    const QString defaultRange = heightsText({defaultSectionZMin, defaultSectionZMax});
    const std::optional<QString> typed = m_context.prompts.inputBox(
        QStringLiteral("Quote della sezione in metri, dalla più bassa alla più alta"),
        QStringLiteral("Sezione verticale"), defaultRange);
    if (!typed)
        return true;
    const Read<std::vector<double>> range = heightsFromText(*typed);
    std::optional<QString> problem;
    // The count is tested first: one height or three get the general message, and sectionProblem()
    // is reached only with exactly two, so front() and back() are the lower and upper ends as
    // typed.
    if (!range || range->size() != 2)
        problem = QStringLiteral("Bisogna inserire due quote in metri, la più bassa e la più alta "
                                 "(per esempio %1)")
                      .arg(defaultRange);
    else
        problem = sectionProblem(a, at, range->front(), range->back());
    if (problem) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        return true;
    }
    const SiteSection section{a, at, range->front(), range->back()};
    QImage picture;
    // As for the field map, the calculation gets its own copies of everything it reads.
    const Site site = m_doc.site();
    const float metresPerPixel = m_doc.ws().metresPerPixel;
    const FieldLevelSet levels = m_doc.levels();
    if (!runLongWork(m_context.window, QStringLiteral("Calcolo della sezione verticale..."),
                     [&] { picture = sectionPicture(site, section, metresPerPixel, levels); })) {
        m_context.setHelp(QStringLiteral("Sezione verticale annullata."));
        return true;
    }
    // The site keeps the section, not its picture: saved, reported and undone with the rest.
    Site next = m_doc.site();
    // Added only after the picture was computed, so an interrupted calculation leaves no section
    // behind in the site.
    next.sections.push_back(section);
    m_doc.setSite(std::move(next));
    m_doc.edited();
    // The title takes its number from the list after the addition: with two sections already
    // there, the new window is number 3.
    auto *window = new Sezione(
        m_context.prompts, picture,
        QStringLiteral("Sezione verticale %1").arg(m_doc.site().sections.size()), m_context.window);
    window->show();
    m_context.setHelp(QStringLiteral("La sezione verticale è nella sua finestra: 'Salva PNG...' "
                                     "la salva, la relazione PDF la riporta."));
    return true;
}

void SiteCommands::mpuntiClick()
{
    // Same rule as in msorgentiClick(): the signals are connected once, when the window is made.
    const bool opening = !m_punti;
    showSingleWindow(m_punti, [this] { return new PuntiVerifica(m_context.window); });
    if (opening) {
        connect(m_punti, &PuntiVerifica::removeRequested, this, &SiteCommands::removePoints);
        connect(m_punti, &PuntiVerifica::heightTyped, this, &SiteCommands::typePointHeight);
        connect(m_punti, &PuntiVerifica::nameTyped, this, &SiteCommands::typePointName);
        connect(m_punti, &PuntiVerifica::environmentChosen, this,
                &SiteCommands::choosePointEnvironment);
        refreshWindow();
    }
}

void SiteCommands::removePoints(const QList<int> &rows)
{
    Site next = m_doc.site();
    eraseRows(next.verificationPoints, rows);
    m_doc.setSite(std::move(next));
    // Undo brings the points back; their marks stay painted, as any painting does.
    m_doc.edited();
}

void SiteCommands::typePointHeight(int row, const QString &text)
{
    if (row < 0 || row >= int(m_doc.site().verificationPoints.size()))
        return;
    const auto index = std::size_t(row);
    // The text goes through applyTyped(), so a refused height is reported and the old one shown
    // again, as for the sources.
    applyTyped(text, pointHeightProblem, [index](Site &site, double metres) {
        site.verificationPoints[index].height = metres;
    });
}

void SiteCommands::typePointName(int row, const QString &text)
{
    // The range test comes first, so the name is looked up only for a row that exists. Spaces at
    // the ends do not count: \" P1 \" typed over \"P1\" is no change and makes no edit.
    if (row < 0 || row >= int(m_doc.site().verificationPoints.size()) ||
        m_doc.site().verificationPoints[std::size_t(row)].name == text.trimmed())
        return;
    Site next = m_doc.site();
    next.verificationPoints[std::size_t(row)].name = text.trimmed();
    m_doc.setSite(std::move(next));
    m_doc.edited();
}

void SiteCommands::mridisegnaClick()
{
    // Looked up before anything is painted, so that without a stored plan the drawing on the
    // canvas stays as it is.
    const QImage plan = sitePlanOnCanvas(m_doc.site());
    if (plan.isNull()) {
        m_context.prompts.message(
            Prompts::Icon::Information, texts::attention,
            QStringLiteral("Il sito non conserva la planimetria com'era aperta (un sito salvato "
                           "prima che la conservasse): aprire di nuovo la planimetria per "
                           "ridisegnare."));
        return;
    }
    redrawSite(m_context.plan, plan, m_doc.site(), m_doc.levels());
    m_context.setHelp(QStringLiteral("Tela ridisegnata dalla planimetria e dai dati del sito: "
                                     "Annulla torna al disegno di prima."));
    // The site's data are untouched and setSite() is not needed; the call records the new drawing,
    // which is what makes the promise in the help text hold.
    m_doc.edited();
}

void SiteCommands::mdatiClick()
{
    DatiSito dialog(m_doc.site().info, m_context.window);
    if (m_context.prompts.runDialog(dialog) != QDialog::Accepted ||
        dialog.chosen() == m_doc.site().info)
        return;
    Site next = m_doc.site();
    next.info = dialog.chosen();
    m_doc.setSite(std::move(next));
    // Undo brings the data before back.
    m_doc.edited();
}

void SiteCommands::choosePointEnvironment(int row, Environment environment)
{
    // Choosing the environment the point already has ends here, before any copy of the site is
    // made.
    if (row < 0 || row >= int(m_doc.site().verificationPoints.size()) ||
        m_doc.site().verificationPoints[std::size_t(row)].environment == environment)
        return;
    Site next = m_doc.site();
    next.verificationPoints[std::size_t(row)].environment = environment;
    m_doc.setSite(std::move(next));
    m_doc.edited();
}

void SiteCommands::mverificaClick()
{
    // The same test that refreshWindow() shows as a summary; here it stops the command before a
    // norm is asked for.
    if (const std::optional<QString> problem = unverifiableProblem(m_doc.site())) {
        m_context.prompts.message(Prompts::Icon::Critical, texts::attention, *problem);
        return;
    }
    // The order must match the buttons below, since the button's index picks the norm. The cancel
    // button comes fourth, so it gives index 3, which is the size of this array and is turned away
    // by the range test.
    const std::array<Norm, 3> norms{Norm::It2024, Norm::It2003, Norm::Icnirp2020};
    const int choice = m_context.prompts.chooseOne(
        QStringLiteral("Verifica limiti"), QStringLiteral("Con quale norma verificare il sito?"),
        {QStringLiteral("L. 214/2023"), QStringLiteral("DPCM 8 luglio 2003"),
         QStringLiteral("ICNIRP 2020"), texts::cancel});
    // Catches the cancel button and a negative answer alike, with the site's norm still unchanged.
    if (choice < 0 || choice >= int(norms.size()))
        return;
    const Norm norm = norms[std::size_t(choice)];
    // At the field Campo totale shows: the limit in the colour of the first level, the
    // attention value in that of the second.
    const FieldChoice where = m_doc.fieldChoice();
    const QSize size = m_context.plan.size();
    // Empty for a norm that has no attention value; then only the outline of the limit is drawn.
    const std::optional<double> attention = attentionValue(norm);
    LimitMaps maps;
    SiteVerification verification;
    // Maps and verdicts are computed from this one copy, in the same piece of work, so the
    // outlines and the sentence shown at the end speak of the same site.
    const Site site = m_doc.site();
    if (!runLongWork(m_context.window, QStringLiteral("Verifica dei limiti..."), [&] {
            maps = limitMaps(site, where, norm, size);
            verification = verifySite(site, norm);
        }))
        return;
    // Undo puts the norm before back with the canvas.
    const SiteFile before = m_doc.settingsNow();
    m_doc.setNorm(norm);
    // The map holds the quotient to the limit, so its outline is drawn at 1: a quotient of 0.8
    // lies within the limit, one of 1.2 beyond it.
    const FieldLevel limit{1.0f, fieldLevels[3].colour};
    paintFieldOutlines(m_context.plan, maps.quotient, std::span(&limit, 1));
    // Both are needed, the value to outline and the map to outline it on; this second outline is
    // painted over the first.
    if (attention && maps.daily) {
        const FieldLevel daily{float(*attention), fieldLevels[2].colour};
        paintFieldOutlines(m_context.plan, *maps.daily, std::span(&daily, 1));
    }
    // Over the outlines, each building in the colour of its verdict.
    drawBuildingVerdicts(m_context.plan, site.buildings, verification.buildings);
    // Called when the last painting is done, so that the step recorded covers outlines and
    // verdicts together.
    m_doc.editedReplacing(before);
    m_context.prompts.message(verification.complies ? Prompts::Icon::Information
                                                    : Prompts::Icon::Warning,
                              QStringLiteral("Verifica limiti"),
                              complianceSentence(verification) +
                                  QStringLiteral("\n\nContorni disegnati: %1.\n")
                                      .arg(fieldChoiceText(m_doc.site(), where)) +
                                  texts::normBecomesSites);
}

void SiteCommands::mcancsitoClick()
{
    const std::size_t sources = m_doc.site().sources.size();
    const std::size_t points = m_doc.site().verificationPoints.size();
    // Only sources and points are counted: a site holding just buildings, sections or heights gets
    // this message and keeps them.
    if (sources == 0 && points == 0) {
        // Nothing of the site's own to lose: the canvas stays as drawn.
        m_context.prompts.message(Prompts::Icon::Information, texts::attention,
                                  texts::siteAlreadyEmpty);
        return;
    }
    if (!m_context.prompts.askYesNo(Prompts::Icon::Warning, texts::attention,
                                    texts::clearSiteQuestion.arg(sources).arg(points), true))
        return;
    // The sources and points go; the plan they stand on, the buildings around them and who
    // and where stay.
    Site next;
    // The new site starts from its defaults and receives only what is copied here. What is not
    // listed goes, the evaluation heights and the vertical sections included, so a new field of
    // the site that should survive this command must be added to these lines.
    next.planPng = m_doc.site().planPng;
    next.planScale = m_doc.site().planScale;
    next.info = m_doc.site().info;
    next.buildings = m_doc.site().buildings;
    // Drawn from the new site while it is still whole: the next line moves it into the document,
    // and from then on it must be read from there.
    const QImage plan = sitePlanOnCanvas(next);
    m_doc.setSite(std::move(next));
    // The canvas shows the plan as it was opened, without the drawings of the sources gone.
    if (!plan.isNull())
        redrawSite(m_context.plan, plan, m_doc.site(), m_doc.levels());
    // Undo brings the site back with its drawing.
    m_doc.edited();
}

} // namespace ondaviva
