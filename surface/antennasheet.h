#pragma once

// An antenna's page of the report: its name as the title, the lines antennaSheetLines() gives
// and a polar diagram of each cut side by side, horizontal on the left. A diagram's rings are
// 10 dB apart from the peak down to -40 dB (anything lower lies on the -40 dB ring); its angles
// run as the cut's (see model/antennapattern.h): 0 degrees to the right, 90 downwards; the
// half-power edges are drawn in red.

#include "model/antennapattern.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRectF>

namespace ondaviva {

// Paints the page's content into `area`, in the painter's device pixels; the type is sized
// in points for the device, none below 8 points.
void paintAntennaSheet(QPainter &painter, const QRectF &area, const AntennaSheet &sheet);

// The height the content takes at `width` device pixels on `device`.
double antennaSheetHeight(const QPaintDevice &device, double width, const AntennaSheet &sheet);

} // namespace ondaviva
