/*
 * Turns one click into a source, or says why it cannot. The room on the site, the plot, and the
 * height and tilt of a floor plan's source are checked before the plot is applied to the
 * worksheet, drawn on the canvas and handed to lobesDrawn().
 */
#include "work/lobeedits.h"

#include "model/site.h"
#include "surface/canvas.h"
#include "surface/palette.h"
#include "work/document.h"
#include "work/siteimport.h"
#include "work/worktexts.h"

namespace ondaviva {

LobePlotResult drawLobes(Document &document, std::optional<double> powerW,
                         std::optional<double> direction, QPointF at, double height, double tilt)
{
    if (!roomFor(document.site(), 1)) {
        LobePlotResult full;
        full.error = texts::siteFullOfSources.arg(maxSiteSources);
        return full;
    }
    LobePlotResult result =
        computeLobePlot(document.ws(), powerW, direction, at, drawingOrder(document.levels()));
    if (!result.plot)
        return result;
    // A floor plan's source stands at its height and tilt from the start.
    if (document.ws().lobeKind == QLatin1String("2")) {
        std::optional<QString> problem = antennaHeightProblem(height);
        if (!problem)
            problem = tiltProblem(tilt);
        if (problem) {
            // Callers tell success by the plot being there, so a refused height or tilt must take
            // it away.
            result.plot.reset();
            result.error = *problem;
            return result;
        }
    }
    const LobePlot &plot = *result.plot;
    applyLobePlot(document.ws(), plot);
    Canvas &canvas = document.plan();
    canvas.setDrawStyle(Canvas::DrawStyle::Solid);
    // The position of a level in the plot picks its colour, so fieldLevels needs an entry for each
    // of them.
    for (std::size_t level = 0; level < plot.levels.size(); ++level)
        canvas.setPoints(plot.levels[level].dots, paletteColor(fieldLevels[level].colour));
    document.lobesDrawn(plot, height, tilt);
    return result;
}

} // namespace ondaviva
