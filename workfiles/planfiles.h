#pragma once

#include "model/read.h"
#include "workfiles/pdfpages.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QString>

namespace ondaviva {

// The largest picture a plan may be, either way: a whole sheet scanned at 300 dpi fits.
inline constexpr int maxPlanPicturePixels = 16000;

// A plan picture read from a file: BMP, GIF, JPEG, PNG and TIFF, whatever the name's
// extension says; never a null picture. A picture wider or higher than maxPlanPicturePixels is
// refused by the size its header gives, before anything is decoded, with a message naming the
// file and its size; a file that is no picture is refused with no message.
Read<QImage> readPlanPicture(const QString &path);

// The resolution on paper that a picture file records, in pixels per inch: a PNG's pHYs, a
// JPEG's JFIF density, a BMP's pixels per metre, a TIFF's XResolution. 0 when it records none
// (Qt's reader cannot tell a recorded resolution from its own default).
double recordedResolution(const QString &path);

// True when the file's content is a PDF document, whatever its name says.
bool isPdfFile(const QString &path);

// The format a saved file is written in, from its name's extension: BMP, JPEG, TIFF or PNG;
// a name without a known extension is written as BMP. Empty for GIF, which cannot be written.
QByteArray saveFormatFor(const QString &fileName);

// Writes the picture in the format its name asks for. The file is replaced only once the new
// one is complete. False with an Italian reason, for a message box.
bool savePicture(const QImage &picture, const QString &fileName, QString *error = nullptr);

// Where the picture lands on the printed page, in device pixels from the printable area's
// corner: x 1000, y 100, 14600 wide and 11000 high in twips (1/1440 inch), scaled down about
// the corner, proportions kept, when the printable area cannot hold it.
QRectF printRectangle(double dpiX, double dpiY, QSizeF printable);

} // namespace ondaviva
