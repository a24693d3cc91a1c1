#include "report.h"

#include "calibration.h"
#include "compliance.h"
#include "field.h"
#include "numbers.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace ondaviva {

namespace {

QString unit(float metresPerPixel)
{
    return isCalibrated(metresPerPixel) ? QStringLiteral("m") : QStringLiteral("pixel");
}

// What the points' tables say of each point after its number: where it is from the reference
// point, how high, where, its fields and its verdict.
QStringList pointHeaders()
{
    return {QStringLiteral("x dal rif. (m)"), QStringLiteral("y dal rif. (m)"),
            QStringLiteral("Quota (m)"),      QStringLiteral("Ambiente"),
            QStringLiteral("Campo (V/m)"),    QStringLiteral("Campo 24 h (V/m)"),
            QStringLiteral("Quoziente"),      QStringLiteral("Esito")};
}

} // namespace

TextTable sourcesTable(const Site &site, float metresPerPixel, const FieldLevelSet &levels)
{
    TextTable table;
    table.headers = {QStringLiteral("N."),
                     QStringLiteral("Antenna"),
                     QStringLiteral("Guadagno (dBi)"),
                     QStringLiteral("Potenza (W)"),
                     QStringLiteral("Direzione o tilt (°)"),
                     QStringLiteral("x (%1)").arg(unit(metresPerPixel)),
                     QStringLiteral("y (%1)").arg(unit(metresPerPixel))};
    for (float level : levels)
        table.headers.append(QStringLiteral("%1 V/m (m)").arg(plainNumber(level)));
    int number = 0;
    for (const Source &source : site.sources) {
        // A vertical pattern is turned by its tilt, which the panel shows in its place.
        const bool vertical = source.lobeKind == QLatin1String("1");
        const double turn =
            vertical ? tiltFor(int(std::lround(source.direction))) : source.direction;
        QStringList row = {plainNumber(++number),
                           source.antennaName,
                           plainNumber(source.gainDbi),
                           plainNumber(source.powerW),
                           plainNumber(turn),
                           positionText(source.originX, metresPerPixel),
                           positionText(source.originY, metresPerPixel)};
        for (double d : shownDistances(source, levels))
            row.append(plainNumber(d));
        table.rows.append(row);
    }
    return table;
}

QString fieldValueText(double volts)
{
    constexpr double largestShown = 9999.0;
    if (!(volts <= largestShown))
        return QStringLiteral("> 9999");
    return fixedNumber(volts, 2);
}

TextTable pointsTable(const Site &site, float metresPerPixel, const FieldLevelSet &levels)
{
    TextTable table;
    table.headers = {QStringLiteral("N."), QStringLiteral("x (%1)").arg(unit(metresPerPixel)),
                     QStringLiteral("y (%1)").arg(unit(metresPerPixel)),
                     QStringLiteral("Campo totale (V/m)"), QStringLiteral("Livello di disegno")};
    const std::vector<double> totals = totalFieldsAtPoints(site);
    int number = 0;
    for (std::size_t i = 0; i < totals.size(); ++i) {
        const QPointF p = site.verificationPoints[i].at;
        table.rows.append({plainNumber(++number), positionText(p.x(), metresPerPixel),
                           positionText(p.y(), metresPerPixel), fieldValueText(totals[i]),
                           drawingLevelText(totals[i], levels)});
    }
    return table;
}

QString drawingLevelText(double volts, const FieldLevelSet &levels)
{
    for (float level : levels) // highest first: the first reached is the highest
        if (volts >= double(level))
            return plainNumber(level) + QStringLiteral(" V/m");
    return QStringLiteral("nessuno");
}

TextTable complianceTable(const Site &site, float metresPerPixel, QPointF reference,
                          std::optional<Norm> norm)
{
    TextTable table;
    table.headers = QStringList{QStringLiteral("N."), QStringLiteral("x (pixel)"),
                                QStringLiteral("y (pixel)")} +
                    pointHeaders() + QStringList{QStringLiteral("Sorgente dominante")};
    const SiteVerification verification = norm ? verifySite(site, *norm) : SiteVerification{};
    const bool calibrated = isCalibrated(metresPerPixel);
    for (std::size_t i = 0; i < site.verificationPoints.size(); ++i) {
        const VerificationPoint &point = site.verificationPoints[i];
        QStringList row = {
            plainNumber(int(i + 1)),
            plainNumber(point.at.x()),
            plainNumber(point.at.y()),
            calibrated ? positionText(point.at.x() - reference.x(), metresPerPixel) : QString(),
            calibrated ? positionText(point.at.y() - reference.y(), metresPerPixel) : QString(),
            plainNumber(heightOf(point, site)),
            environmentText(point.environment)};
        if (norm) {
            const PointVerdict &verdict = verification.points[i];
            row << fieldValueText(verdict.field)
                << (verdict.field24h ? fieldValueText(*verdict.field24h) : QStringLiteral("—"))
                << fixedNumber(verdict.exposureQuotient, 3) << verdictText(verdict)
                << (verdict.dominantSource ? plainNumber(*verdict.dominantSource + 1) : QString());
        } else {
            row << QString() << QString() << QString() << QString() << QString();
        }
        table.rows.append(row);
    }
    return table;
}

TextTable sourceLimitsTable(const Site &site, Norm norm)
{
    TextTable table;
    table.headers = {QStringLiteral("N."), QStringLiteral("Antenna"),
                     QStringLiteral("Frequenza (MHz)"), QStringLiteral("Limite (V/m)"),
                     QStringLiteral("α24h")};
    int number = 0;
    for (const Source &source : site.sources)
        table.rows.append(
            {plainNumber(++number), source.antennaName, plainNumber(source.frequencyMHz),
             plainNumber(exposureLimit(norm, source.frequencyMHz)), plainNumber(source.alpha24h)});
    return table;
}

QString ruleOf(const Source &source, double planeHeight)
{
    if (!usesHeights(source, planeHeight))
        return QStringLiteral("piano dell'antenna");
    if (!source.verticalOutline.empty())
        return QStringLiteral("quote e diagramma verticale");
    return QStringLiteral("quote, solo diagramma orizzontale (f_V = 1)");
}

QString levelsSource(const FieldLevelSet &levels)
{
    if (levels == dpcm2003Levels)
        return QStringLiteral("DPCM 8 luglio 2003: limite di esposizione 20 V/m, valore di "
                              "attenzione e obiettivo di qualità 6 V/m");
    if (levels == law2023Levels)
        return QStringLiteral("DPCM 8 luglio 2003 come modificato dalla Legge 214/2023 (dal 2 "
                              "maggio 2024): limite di esposizione 20 V/m, valore di attenzione "
                              "e obiettivo di qualità 15 V/m");
    return QStringLiteral("livelli scelti dall'utente");
}

TextTable heightsTable(const Site &site, QSize canvas)
{
    TextTable table;
    table.headers = {QStringLiteral("Quota (m)"), QStringLiteral("Campo massimo (V/m)")};
    const auto largest = [&](const std::vector<SourceOutline> &outlines) {
        const FieldMap map = totalFieldMap(outlines, canvas);
        return map.values.empty() ? 0.0
                                  : double(*std::max_element(map.values.begin(), map.values.end()));
    };
    table.rows.append({plainNumber(site.planeHeight) + QStringLiteral(" (piano)"),
                       fieldValueText(largest(unitOutlines(site)))});
    for (const double height : site.evaluationHeights)
        table.rows.append(
            {plainNumber(height), fieldValueText(largest(unitOutlinesAt(site, height)))});
    return table;
}

std::optional<QString> reportPathProblem(const QString &pdfPath, const QString &sitePath)
{
    const QString name = QDir::toNativeSeparators(pdfPath);
    if (!pdfPath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return QStringLiteral("La relazione \"%1\" non si è scritta: il nome del file deve finire "
                              "in .pdf.")
            .arg(name);
    const QFileInfo pdf(pdfPath);
    const QFileInfo site(sitePath);
    // The same file under two names (a link, "./") counts as the same file.
    if (!sitePath.isEmpty() &&
        (pdf.absoluteFilePath() == site.absoluteFilePath() ||
         (pdf.exists() && pdf.canonicalFilePath() == site.canonicalFilePath())))
        return QStringLiteral("La relazione \"%1\" non si è scritta: è il file del sito stesso, "
                              "che andrebbe perso.")
            .arg(name);
    return std::nullopt;
}

ReportInput reportInputOf(const SiteFile &file, const QString &siteFileName, const QDate &date)
{
    ReportInput input;
    input.site = file.site;
    input.metresPerPixel = file.metresPerPixel;
    input.levels = file.levels;
    input.norm = file.norm;
    if (file.calibration)
        input.reference = QPointF(file.calibration->refX, file.calibration->refY);
    input.drawingScale = file.drawingScale;
    if (!file.drawingScale && file.calibration && isCalibrated(file.metresPerPixel)) {
        const SiteCalibration &c = *file.calibration;
        const double pixels = std::hypot(double(c.calib2X) - double(c.calib1X),
                                         double(c.calib2Y) - double(c.calib1Y));
        if (pixels > 0.0)
            input.calibrationDistance = pixels * double(file.metresPerPixel);
    }
    input.siteFileName = siteFileName;
    input.date = date;
    input.programVersion = QStringLiteral(ONDAVIVA_VERSION);
    return input;
}

QStringList siteInfoLines(const SiteInfo &info)
{
    QStringList lines;
    const std::pair<QString, QString> items[] = {{QStringLiteral("Nome del sito"), info.name},
                                                 {QStringLiteral("Indirizzo"), info.address},
                                                 {QStringLiteral("Gestore"), info.operatorName},
                                                 {QStringLiteral("Tecnico"), info.author},
                                                 {QStringLiteral("Note"), info.notes}};
    for (const auto &[label, value] : items)
        if (!value.trimmed().isEmpty())
            lines.append(QStringLiteral("%1: %2").arg(label, value.trimmed()));
    return lines;
}

QString mapSourceLabel(std::size_t index)
{
    return QStringLiteral("S%1").arg(index + 1);
}

QString mapPointLabel(std::size_t index)
{
    return QStringLiteral("P%1").arg(index + 1);
}

TextTable mapSourcesTable(const Site &site)
{
    TextTable table;
    table.headers = {QStringLiteral("N."),
                     QStringLiteral("Antenna"),
                     QStringLiteral("Frequenza (MHz)"),
                     QStringLiteral("Potenza (W)"),
                     QStringLiteral("Guadagno (dBi)"),
                     QStringLiteral("EIRP (W)"),
                     QStringLiteral("Quota (m)"),
                     QStringLiteral("Direzione (°)"),
                     QStringLiteral("Tilt meccanico (°)"),
                     QStringLiteral("α24h")};
    for (std::size_t i = 0; i < site.sources.size(); ++i) {
        const Source &source = site.sources[i];
        const double eirp = double(source.powerW) * std::pow(10.0, double(source.gainDbi) / 10.0);
        table.rows.append(
            {mapSourceLabel(i), source.antennaName,
             source.frequencyMHz > 0.0 ? plainNumber(source.frequencyMHz) : QStringLiteral("—"),
             plainNumber(source.powerW), plainNumber(source.gainDbi), fixedNumber(eirp, 2),
             plainNumber(source.height), plainNumber(source.direction),
             plainNumber(source.mechanicalTilt), plainNumber(source.alpha24h)});
    }
    return table;
}

TextTable mapPointsTable(const Site &site, float metresPerPixel, QPointF reference, Norm norm)
{
    TextTable table;
    table.headers = QStringList{QStringLiteral("N."), QStringLiteral("Nome")} + pointHeaders();
    const bool verified = !site.sources.empty() && !unverifiableProblem(site);
    const SiteVerification verification = verified ? verifySite(site, norm) : SiteVerification{};
    const std::vector<std::vector<double>> fields = sourceFieldsAtPoints(site);
    const bool calibrated = isCalibrated(metresPerPixel);
    for (std::size_t i = 0; i < site.verificationPoints.size(); ++i) {
        const VerificationPoint &point = site.verificationPoints[i];
        double sum = 0.0;
        for (const double e : fields[i])
            sum += e * e;
        QStringList row = {
            mapPointLabel(i),
            point.name,
            calibrated ? positionText(point.at.x() - reference.x(), metresPerPixel) : QString(),
            calibrated ? positionText(point.at.y() - reference.y(), metresPerPixel) : QString(),
            plainNumber(heightOf(point, site)),
            environmentText(point.environment),
            fieldValueText(std::sqrt(sum))};
        if (verified) {
            const PointVerdict &verdict = verification.points[i];
            row << (verdict.field24h ? fieldValueText(*verdict.field24h) : QStringLiteral("—"))
                << fixedNumber(verdict.exposureQuotient, 3) << verdictText(verdict);
        } else {
            row << QString() << QString() << QString();
        }
        table.rows.append(row);
    }
    return table;
}

ReportText reportText(const ReportInput &input)
{
    ReportText text;
    text.title = QStringLiteral("Valutazione previsionale del campo elettrico");
    text.heading.append(
        QStringLiteral("Data: %1").arg(input.date.toString(QStringLiteral("dd/MM/yyyy"))));
    if (!input.siteFileName.isEmpty())
        text.heading.append(QStringLiteral("Sito: %1").arg(input.siteFileName));
    for (float level : input.levels)
        text.legend.append(plainNumber(level) + QStringLiteral(" V/m"));
    text.sources = sourcesTable(input.site, input.metresPerPixel, input.levels);
    text.points = pointsTable(input.site, input.metresPerPixel, input.levels);
    text.who = siteInfoLines(input.site.info);
    text.mapSources = mapSourcesTable(input.site);
    text.mapPoints = mapPointsTable(input.site, input.metresPerPixel, input.reference, input.norm);

    QStringList levelTexts;
    for (float level : input.levels)
        levelTexts.append(plainNumber(level));
    text.method = {
        QStringLiteral(
            "Campo di ciascuna antenna in campo lontano e spazio libero: E = √(30·P·G) / d, "
            "con P la potenza al connettore in W, G il guadagno nella direzione del punto "
            "(dal diagramma dell'antenna) e d la distanza in metri."),
        QStringLiteral("Campo totale di più antenne: radice quadrata della somma dei quadrati dei "
                       "campi delle singole antenne."),
        QStringLiteral("Livelli: %1 V/m (%2).")
            .arg(levelTexts.join(QStringLiteral(", ")), levelsSource(input.levels)),
    };
    // Only a site with heights says so: the report of any other reads as before.
    const std::vector<Source> &sources = input.site.sources;
    if (std::any_of(sources.begin(), sources.end(), [&](const Source &source) {
            return usesHeights(source, input.site.planeHeight);
        })) {
        QStringList rules;
        int number = 0;
        for (const Source &source : sources)
            rules.append(
                QStringLiteral("%1: %2").arg(++number).arg(ruleOf(source, input.site.planeHeight)));
        text.method.append(
            QStringLiteral("Quota del piano: %1 m. Per le antenne con quota, tilt meccanico o "
                           "diagramma verticale: E = √(30·P·G) · f_V / R, con R la distanza "
                           "inclinata tra l'antenna e il punto del piano e f_V il diagramma "
                           "verticale all'angolo sotto l'orizzonte meno il tilt meccanico "
                           "(pesato sul coseno dell'azimut). Regola per antenna: %2.")
                .arg(plainNumber(input.site.planeHeight), rules.join(QStringLiteral("; "))));
    }
    // Only a plan calibrated from its scale says so: the report of any other reads as before.
    if (input.drawingScale)
        text.method.append(
            QStringLiteral("Planimetria calibrata dalla scala del disegno 1:%1 a %2 dpi: %3 m "
                           "per pixel.")
                .arg(plainNumber(input.drawingScale->scale),
                     resolutionText(input.drawingScale->dpi), plainNumber(input.metresPerPixel)));
    else if (input.calibrationDistance)
        text.method.append(
            QStringLiteral("Planimetria calibrata da una distanza di %1 m tra due punti: %2 m "
                           "per pixel.")
                .arg(fixedNumber(*input.calibrationDistance, 2),
                     plainNumber(input.metresPerPixel)));
    text.method.append(QStringLiteral("Programma: Ondaviva %1.").arg(input.programVersion));
    // Only a site whose sources all have their frequency is verified: any other reads as before.
    if (!input.site.sources.empty() && !unverifiableProblem(input.site)) {
        const std::optional<double> attention = attentionValue(input.norm);
        text.compliance.append(QStringLiteral("Norma: %1.").arg(normTitle(input.norm)));
        text.compliance.append(
            input.norm == Norm::Icnirp2020
                ? QStringLiteral("Livelli di riferimento per frequenza: 300 / f^0,7 V/m fino a 30 "
                                 "MHz, 27,7 V/m fino a 400 MHz, 1,375 · f^0,5 V/m fino a 2000 MHz, "
                                 "61,4 V/m oltre. Limite rispettato quando Σ (E / L)² ≤ 1.")
                : QStringLiteral("Limite di esposizione: 60 V/m fino a 3 MHz, 20 V/m fino a 3000 "
                                 "MHz, 40 V/m oltre; rispettato quando Σ (E / L)² ≤ 1. Valore di "
                                 "attenzione: %1 V/m sul campo mediato su 24 ore, "
                                 "√(Σ α24h · a · E²), con a = 1 all'aperto e negli ambienti con "
                                 "finestre, 3 dB fino a 400 MHz e 6 dB oltre negli ambienti "
                                 "senza finestre (DM 2 dicembre 2014, DM 5 ottobre 2016).")
                      .arg(plainNumber(attention.value_or(0.0))));
        text.sourceLimits = sourceLimitsTable(input.site, input.norm);
        text.verdicts =
            complianceTable(input.site, input.metresPerPixel, input.reference, input.norm);
        text.complianceSentence = complianceSentence(verifySite(input.site, input.norm));
    }
    if (!input.site.evaluationHeights.empty())
        text.heights = heightsTable(input.site, planCanvasSize);
    return text;
}

} // namespace ondaviva
