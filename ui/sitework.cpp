#include "sitework.h"

#include "canvas.h"
#include "exposure.h"
#include "numbers.h"
#include "prompts.h"
#include "report.h"
#include "session.h"
#include "singlewindow.h"
#include "sitedrawing.h"
#include "sorgenti.h"
#include "texts.h"
#include "worksheet.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ondaviva {

namespace {

const QString noSources = QStringLiteral(
    "Il sito non ha ancora antenne: cliccare con il tasto sinistro del mouse nel punto in cui "
    "si trova ciascuna antenna, poi scegliere di nuovo 'Campo totale'.");

} // namespace

SiteWork::SiteWork(Session &session, QObject *parent) : QObject(parent), m_session(session) {}

void SiteWork::setSite(Site site)
{
    m_site = withScale(std::move(site), m_session.ws.metresPerPixel);
    m_outlines = unitOutlines(m_site);
    refreshWindow();
    emit changed();
}

void SiteWork::refreshWindow()
{
    if (m_sorgenti)
        m_sorgenti->showSite(m_site, m_session.ws.metresPerPixel, m_levels);
}

void SiteWork::setLevels(const FieldLevelSet &levels)
{
    m_levels = levels;
    refreshWindow();
}

void SiteWork::lobesDrawn(const LobePlot &plot, const std::vector<QPointF> &verticalCut)
{
    if (!drawsLobes(plot))
        return;
    Source source = sourceFromClick(m_session.ws, plot);
    if (source.lobeKind == QLatin1String("2") && !verticalOutlineProblem(verticalCut))
        source.verticalOutline = verticalCut;
    m_site.sources.push_back(std::move(source));
    // Only the new source's outline is worked out: a click costs the same on a full site.
    m_outlines.push_back(unitOutline(m_site.sources.back(), m_site.planeHeight));
    refreshWindow();
    emit changed();
}

void SiteWork::planReplaced()
{
    setSite(Site{});
}

void SiteWork::replaceSite(const Site &site)
{
    setSite(site);
}

void SiteWork::openedOver(SiteFile before)
{
    m_undo.replaced = std::move(before);
}

void SiteWork::scaleChanged()
{
    setSite(m_site);
}

void SiteWork::snapshotTaken()
{
    m_undo.taken(m_site);
    // The scale may have changed with the snapshot's command: positions follow it.
    refreshWindow();
}

void SiteWork::undone(const std::function<void(const SiteFile &)> &putBack)
{
    SiteUndo::Undone back = m_undo.undone();
    if (back.replaced && putBack)
        putBack(*back.replaced);
    setSite(std::move(back.site));
}

QString SiteWork::fieldText(QPointF p) const
{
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
    drawVerificationPoint(m_session.plan, at, fieldValueText(volts) + QStringLiteral(" V/m"));
    m_session.snapshot();
}

void SiteWork::msorgentiClick()
{
    const bool opening = !m_sorgenti;
    showSingleWindow(m_sorgenti, [this] { return new Sorgenti(m_session.window); });
    if (opening) {
        connect(m_sorgenti, &Sorgenti::removeRequested, this, &SiteWork::removeSources);
        connect(m_sorgenti, &Sorgenti::planeHeightTyped, this, &SiteWork::typePlaneHeight);
        connect(m_sorgenti, &Sorgenti::sourceHeightTyped, this,
                [this](int row, const QString &text) { typeSourceValue(row, text, false); });
        connect(m_sorgenti, &Sorgenti::sourceTiltTyped, this,
                [this](int row, const QString &text) { typeSourceValue(row, text, true); });
        refreshWindow();
    }
}

void SiteWork::removeSources(const QList<int> &rows)
{
    Site next = m_site;
    // From the last row back, so that each index still names its source.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        if (*row >= 0 && *row < int(next.sources.size()))
            next.sources.erase(next.sources.begin() + *row);
    setSite(std::move(next));
    // Undo brings the sources back; the lobes already painted stay, as any painting does.
    m_session.snapshot();
}

bool SiteWork::applyTyped(const QString &text,
                          const std::function<std::optional<QString>(double)> &problem,
                          const std::function<void(Site &, double)> &apply)
{
    const std::optional<double> value = userNumber(text);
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

void SiteWork::typeSourceValue(int row, const QString &text, bool tilt)
{
    if (row < 0 || row >= int(m_site.sources.size()))
        return;
    const auto index = std::size_t(row);
    if (tilt)
        applyTyped(text, tiltProblem, [index](Site &site, double degrees) {
            site.sources[index].mechanicalTilt = degrees;
        });
    else
        applyTyped(text, antennaHeightProblem,
                   [index](Site &site, double metres) { site.sources[index].height = metres; });
}

void SiteWork::mcampoClick()
{
    if (m_site.sources.empty()) {
        m_session.prompts.message(Prompts::Icon::Information, texts::attention, noSources);
        return;
    }
    // The lobes' colours, lowest level first, so the highest is painted last.
    paintFieldOutlines(m_session.plan, totalFieldMap(m_outlines, m_session.plan.size()),
                       drawingOrder(m_levels));
    m_session.snapshot();
}

void SiteWork::mcancsitoClick()
{
    setSite(Site{});
    // Undo brings the site back.
    m_session.snapshot();
}

} // namespace ondaviva
