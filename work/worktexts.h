/*
 * Holds the Italian wording as shared constants, some of them templates whose %1 and %2 the caller
 * must fill with arg() before showing them. The table antenna texts and the missing frequency text
 * are lower-case phrases without a full stop, meant to sit inside a longer message; the others are
 * whole sentences.
 */
#pragma once

#include <QString>

// The texts of the work's edits, said alike by the window and the command line.
namespace ondaviva::texts {

inline const QString snapshotNotKept = QStringLiteral(
    "Attenzione: la copia del disegno per 'Annulla' non si è potuta salvare (disco pieno?). Il "
    "disegno sullo schermo è intatto: conviene salvarlo con 'Salva' o 'Salva sito'.");
inline const QString tableAntennaNotAntenna = QStringLiteral("\"%1\" non è un file antenna");
inline const QString tableAntennaUnreadable = QStringLiteral("il file \"%1\" non si può leggere");
// %1 is the file and %2 the limit in MB. Fill both in one arg() call: chained calls would replace
// a "%2" that the file name itself contains.
inline const QString tableAntennaTooLarge =
    QStringLiteral("\"%1\" non è un file antenna: è più grande di %2 MB");
inline const QString tableAntennaVertical = QStringLiteral(
    "\"%1\" è un diagramma verticale: una tabella porta solo le antenne di una pianta");
inline const QString tableAntennaEmpty =
    QStringLiteral("\"%1\" non ha punti del diagramma fuori dall'origine");
inline const QString tableFrequencyMissing =
    QStringLiteral("manca il valore, e il file antenna non indica la frequenza");
// %1 is the limit, not the total the table would reach.
inline const QString tooManySources = QStringLiteral(
    "Con la tabella il sito avrebbe più di %1 sorgenti: non è stato importato niente.");
inline const QString tooManyPoints = QStringLiteral(
    "Con la tabella il sito avrebbe più di %1 punti di verifica: non è stato importato niente.");
inline const QString msiUnusable =
    QStringLiteral("Il file \"%1\" non contiene il guadagno o il diagramma scelto.");
inline const QString tableNeedsGeoreference = QStringLiteral(
    "Il sito non è georeferenziato: una tabella con le coordinate si può importare o esportare "
    "solo dopo aver georeferenziato la planimetria.");
// The promise about Annulla holds only while the whole table is one undo step.
inline const QString sourcesImported = QStringLiteral(
    "Sono state importate %1 sorgenti dalla tabella. Annulla le toglie tutte insieme.");
inline const QString pointsImported = QStringLiteral(
    "Sono stati importati %1 punti di verifica dalla tabella. Annulla li toglie tutti insieme.");
// One number is both count and limit, so this is true only of a site exactly full.
inline const QString siteFullOfSources =
    QStringLiteral("Il sito ha già %1 sorgenti, quante ne può conservare.");
inline const QString siteFullOfPoints =
    QStringLiteral("Il sito ha già %1 punti di verifica, quanti ne può conservare.");
inline const QString geoTiffScaleOutOfRange = QStringLiteral(
    "Il GeoTIFF ha %1 m per pixel, fuori dall'intervallo della calibrazione: la planimetria è stata aperta senza georeferenziazione.");
// %1 must be a sentence with its own full stop, since a new one follows it directly.
inline const QString geoTiffUnplaceable = QStringLiteral(
    "Il GeoTIFF non si può porre sulla carta: %1 La planimetria è stata aperta senza georeferenziazione.");

} // namespace ondaviva::texts
