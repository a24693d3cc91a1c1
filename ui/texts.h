/*
 * Gives the interface its Italian wording as shared constants, adding to the texts namespace that
 * the work code also draws on. Each is an inline variable, so the whole program has one copy
 * however many sources include the header. Texts with %1, %2 or %3 are patterns for QString::arg,
 * and the caller must supply as many values as there are markers, in the order of their numbers.
 * Changing a marker's number or meaning therefore means changing the callers too.
 */
#pragma once

#include "work/worktexts.h"

#include <QString>

namespace ondaviva::texts {

// Guidance of the help box, in the order of the steps they suggest.
inline const QString help0 = QStringLiteral("Help");
// The names in quotes are what the user looks for on the screen, so they have to follow the
// captions of the menu and the boxes.
inline const QString help1 = QStringLiteral(
    "Dal menù 'file' scegliere 'apri planimetria' e selezionare la pianta orizzontale o verticale da usare");
inline const QString help2 = QStringLiteral(
    "Dal menù 'file' scegliere 'apri antenna' e selezionare il tipo di antenna con lobo orizzontale o verticale da usare");
// The right button is the one LobesTool hands to the calibration; the step would mislead if that
// mapping changed.
inline const QString help3 = QStringLiteral(
    "inserisci il valore di una distanza nota nella casella 'Distanza di calibrazione', poi con il pulsante destro del mouse clicca sui due estremi");
inline const QString help4 =
    QStringLiteral("Inserisci il valore della 'Potenza al connettore' che sarà utilizzata");
// A plain left press draws the lobes in LobesTool; with Ctrl held it marks a verification point
// instead.
inline const QString help5 = QStringLiteral(
    "Posiziona il cursore nel punto in cui è posizionata l'antenna e premi il tasto sinistro del mouse");

inline const QString attention = QStringLiteral("Attenzione");

inline const QString exitQuestion = QStringLiteral("Sei sicuro di voler uscire dal programma ?");
inline const QString exitTitle = QStringLiteral("Uscita dal programma");

inline const QString infoTitle = QStringLiteral("Informazioni");
// Ends with a space so that an address can be appended directly.
inline const QString infoText = QStringLiteral(
    "Per informazioni su questo software o sul tema inquinamento da campi elettromagnetici, visitare il sito web all'indirizzo ");
// The product's web site, named in the information messages.
inline const QString website = QStringLiteral("https://ondaviva.example.org");

inline const QString noDistance =
    QStringLiteral("Bisogna inserire il valore di una distanza nota nella casella 'Calibrazione'");

inline const QString cancel = QStringLiteral("Annulla");

// %1 is the reason of the failure, set in parentheses; the levels stay in force although they were
// not saved.
inline const QString levelsNotKept =
    QStringLiteral("I livelli scelti valgono per questa sessione, ma non si sono potuti salvare "
                   "per le prossime (%1).");

// The work kept as it goes, for a program that does not end well.
inline const QString lostWorkQuestion = QStringLiteral(
    "Ondaviva non si è chiuso correttamente. Riaprire il lavoro che non era stato salvato?");
// %1 is the file and %2 the reason. A path may itself contain "%2", which a chained
// arg(path).arg(reason) would replace as well; arg(path, reason) fills both in one pass.
inline const QString sessionNotKept = QStringLiteral(
    "Attenzione: la copia del lavoro da riaprire se il programma si chiudesse male non si è "
    "potuta salvare in \"%1\" (%2). Il lavoro sullo schermo è intatto: conviene salvarlo con "
    "'Salva sito'.");

inline const QString siteChangedElsewhere =
    QStringLiteral("Il file \"%1\" è stato cambiato da un altro programma. Sovrascriverlo?");

// Width first, then height, both in pixels: 4000 and 3000 read "4000 × 3000 pixel".
inline const QString planTooLarge = QStringLiteral(
    "La planimetria (%1 × %2 pixel) è più grande dell'area di disegno. Ridurla perché entri tutta?");
inline const QString openPlanTitle = QStringLiteral("Apri planimetria");
inline const QString pastePlanTitle = QStringLiteral("Incolla immagine");

// Plans at a known scale: PDF drawings and the calibration from the drawing's scale.
inline const QString drawingScaleTitle = QStringLiteral("Calibra con la scala del disegno");
// The two values are enough for the calibration: at 254 dpi a pixel is 0.0254 / 254 = 0.0001 m on
// paper, and at 1:100 that makes 0.01 m on the ground. No calibration points are needed, hence the
// next right click is the reference point's.
inline const QString calibratedFromScale = QStringLiteral(
    "Planimetria calibrata dalla scala del disegno (1:%1 a %2 dpi): il prossimo clic con il tasto destro del mouse fissa il punto di riferimento.");
// The plan placed on the map: its georeference calibrates it, and a calibration of its own
// takes its place.
inline const QString georeferenced = QStringLiteral(
    "Planimetria georeferenziata %1 (%2), e calibrata da questa: %3 m per pixel. Una nuova calibrazione con il tasto destro del mouse o con la scala del disegno toglie la georeferenziazione.");
// Tells that what the text above warns of has happened: a plan does not keep both calibrations.
inline const QString georeferenceDropped =
    QStringLiteral("La nuova calibrazione ha tolto la georeferenziazione della planimetria.");
// Georeferenzia planimetria: two points of known coordinates, then the dialog.
inline const QString georeferenceTitle = QStringLiteral("Georeferenzia planimetria");
// Left button and Esc are what ControlPointsTool acts on; a right click meanwhile still goes to
// the default tool.
inline const QString firstControlPoint = QStringLiteral(
    "Clicca con il tasto sinistro del mouse sul primo punto di coordinate note (Esc per rinunciare)");
inline const QString secondControlPoint = QStringLiteral(
    "Clicca con il tasto sinistro del mouse sul secondo punto di coordinate note (Esc per rinunciare)");
inline const QString georeferenceGivenUp =
    QStringLiteral("Georeferenziazione annullata: la planimetria non è cambiata.");
// Worded to fit %1 of georeferenced, as in "Planimetria georeferenziata da due punti"; hence the
// small initial and no full stop. The GeoTIFF wording further down has the same form.
inline const QString controlPointsHow = QStringLiteral("da due punti");
inline const QString controlPointCaption =
    QStringLiteral("Punto %1 sulla planimetria: x %2, y %3 pixel");
// %1 is the scale worked out from the two points, shown so that a mistyped coordinate can be
// recognised by its size.
inline const QString controlScaleOutOfRange = QStringLiteral(
    "I due punti danno %1 m per pixel, fuori dall'intervallo della calibrazione: la planimetria non è cambiata.");
inline const QString geoTiffHow = QStringLiteral("dai dati del GeoTIFF");
inline const QString pdfPageQuestion =
    QStringLiteral("Il documento \"%1\" ha %2 pagine. Quale pagina aprire?");
// Pages count from 1 here, and %1 is the last one, the same number as %2 of the question above.
inline const QString pdfPageRange =
    QStringLiteral("La pagina deve essere un numero intero da 1 a %1.");

// Opening a manufacturer's pattern file.
inline const QString msiCutTitle = QStringLiteral("Apri antenna");
inline const QString msiCutQuestion = QStringLiteral(
    "Il file dell'antenna %1 contiene il diagramma orizzontale e quello verticale.\nQuale diagramma si vuole usare? Orizzontale per una pianta, verticale per una sezione.");
inline const QString msiHorizontal = QStringLiteral("Orizzontale");
inline const QString msiVertical = QStringLiteral("Verticale");
// Speaks of other data because keptCutDiffers is false for a file with the same bytes, which needs
// no question.
inline const QString msiReplace = QStringLiteral(
    "Il file antenna \"%1\" esiste già con altri dati. Sostituirlo con l'antenna appena aperta?");
// %2 suits the reason keepAntennaCut returns. A failed write does not undo the opening of the
// antenna, so the text says both.
inline const QString msiNotKept =
    QStringLiteral("L'antenna è stata aperta, ma il file \"%1\" non si è potuto scrivere: %2");

// The site.
inline const QString clearSiteQuestion =
    QStringLiteral("Cancellare le %1 sorgenti e gli %2 punti del sito?");
// For a site with nothing in it, where the question above would ask about 0 sources and 0 points.
inline const QString siteAlreadyEmpty =
    QStringLiteral("Il sito non ha sorgenti né punti di verifica: non c'è niente da cancellare.");
inline const QString normBecomesSites = QStringLiteral(
    "Da ora questa è la norma del sito: la usano i punti di verifica, la relazione e Salva sito.");

// The site on the map, for GIS software.
inline const QString geoJsonTitle = QStringLiteral("Esporta GeoJSON");
inline const QString geoJsonWritten = QStringLiteral("La mappa GeoJSON è stata scritta in \"%1\".");
// %1 is the path, as in the message of success, and %2 the reason.
inline const QString geoJsonNotWritten =
    QStringLiteral("La mappa GeoJSON non si è potuta scrivere in \"%1\": %2");

inline const QString verticalLobe = QStringLiteral("Lobo Verticale");
inline const QString horizontalLobe = QStringLiteral("Lobo Orizzontale");

// Sources and points from a table with map coordinates.
inline const QString csvTables = QStringLiteral("Tabelle CSV");
inline const QString noSourcesToExport = QStringLiteral("Il sito non ha sorgenti da esportare.");
inline const QString tableNotWritten =
    QStringLiteral("La tabella non si è potuta scrivere in \"%1\": %2");
// Here the count is %1 and the path %2, whereas in tableNotWritten the path comes first.
inline const QString sourcesExported =
    QStringLiteral("Le %1 sorgenti del sito sono state scritte nella tabella \"%2\".");

} // namespace ondaviva::texts
