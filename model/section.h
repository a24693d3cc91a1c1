#pragma once

// The vertical section of a site: the vertical plane through two points A and B of the plan,
// drawn with the distance from A along AB across and the height up, both at one scale.

#include "model/field.h"
#include "model/site.h"

#include <QPointF>
#include <QRectF>
#include <QSize>

namespace ondaviva {

// The height range a section spans unless another is asked, in metres: from the ground to
// the top of a ten-storey building.
inline constexpr double defaultSectionZMin = 0.0;
inline constexpr double defaultSectionZMax = 30.0;

struct SectionGeometry
{
    QPointF a, b;        // canvas pixels of the plan
    double length = 0.0; // |AB| in metres
    double zMin = defaultSectionZMin, zMax = defaultSectionZMax;
    double metresPerPixel = 1.0; // of the section picture, both ways
    double originX = 0.0;        // the picture's pixel of distance 0 at height zMin
    double originY = 0.0;
    QSize size;
    QRectF plot; // the part of the picture the section takes; the rest holds the axes

    // The picture's point of distance s from A (metres) at height z.
    QPointF pixelOf(double s, double z) const
    {
        return {originX + s / metresPerPixel, originY - (z - zMin) / metresPerPixel};
    }
};

inline constexpr QSize sectionSize(640, 480);

// The section from A to B (canvas pixels, the plan at siteMetresPerPixel) over zMin ... zMax,
// as large as the picture's plot area lets both the length and the height range be.
SectionGeometry sectionGeometry(QPointF a, QPointF b, float siteMetresPerPixel, double zMin,
                                double zMax, QSize size = sectionSize);

// The geometry of a section the site keeps, its ends on the plan at siteMetresPerPixel.
SectionGeometry sectionGeometry(const SiteSection &section, float siteMetresPerPixel,
                                QSize size = sectionSize);

// Why a section cannot be made: A and B on one point, or a height range that is no range.
std::optional<QString> sectionProblem(QPointF a, QPointF b, double zMin, double zMax);

// The total field at every pixel of the section's picture (0 outside its plot area), each
// pixel taken at its centre, by the heights rule: the field at the plan's point under the
// pixel, at the pixel's height, read from the tables as the maps read it.
FieldMap sectionMap(const Site &site, const SectionGeometry &geometry);

} // namespace ondaviva
