// The program's reading of what a GIS child sends back, on any bytes: no crash, no sanitizer
// report; what it accepts keeps every bound, and is written back as the very bytes it came as.

#include "model/gisanswer.h"
#include "tests/fuzz/fuzzcheck.h"

#include <cmath>
#include <cstdint>

using namespace ondaviva;

namespace {

// Passed to the parser as the largest picture side and checked again on what it returns, so a
// picture 65 pixels wide must not come out as an answer.
constexpr int maxSide = 64;

bool usableCorner(const QPointF &p)
{
    // A NaN coordinate fails too, because its comparison with the bound is false.
    return std::abs(p.x()) <= maxLayerCoordinate && std::abs(p.y()) <= maxLayerCoordinate;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Kept under a name because each kind of answer is compared with these bytes after being
    // written again.
    const QByteArray bytes = fuzz::inputBytes(data, size);
    const std::optional<GisAnswer> answer = parseGisAnswer(bytes, maxSide);
    if (!answer)
        return 0;
    if (const auto *picture = std::get_if<GisPicture>(&*answer)) {
        FUZZ_CHECK(picture->size.width() >= 1 && picture->size.width() <= maxSide);
        FUZZ_CHECK(picture->size.height() >= 1 && picture->size.height() <= maxSide);
        // The picture may be smaller than the file it was taken from, never larger.
        FUZZ_CHECK(picture->size.width() <= picture->fileSize.width());
        FUZZ_CHECK(picture->size.height() <= picture->fileSize.height());
        FUZZ_CHECK(picture->fileSize.width() <= maxGeoTiffSide &&
                   picture->fileSize.height() <= maxGeoTiffSide);
        FUZZ_CHECK(squarePixels(picture->transform));
        FUZZ_CHECK(picture->crs.startsWith(QLatin1String("EPSG:")));
        FUZZ_CHECK(picture->png.startsWith("\x89PNG\r\n\x1A\n"));
        // Equality with the input, not just a second successful read: an accepted answer has one
        // spelling, so a stray byte that the parser let through would fail here.
        FUZZ_CHECK(gisAnswerBytes(*picture) == bytes);
    } else if (const auto *layer = std::get_if<MapLayer>(&*answer)) {
        // Unlike a picture, a layer may come without a reference system.
        FUZZ_CHECK(layer->crs.isEmpty() || layer->crs.startsWith(QLatin1String("EPSG:")));
        FUZZ_CHECK(layer->fields.size() <= maxLayerFields);
        for (const QString &field : layer->fields) {
            FUZZ_CHECK(field.size() <= maxLayerTextLength);
        }
        FUZZ_CHECK(layer->shapes.size() <= std::size_t(maxLayerBuildings));
        // Counts outer rings and holes over the whole layer, since rings that each keep their own
        // limit could still exceed the total together.
        qint64 corners = 0;
        int row = 1;
        for (const MapLayer::Shape &shape : layer->shapes) {
            // Feature numbers start at 1 or later and never go down, but may repeat: 1, 1, 3
            // passes and 2, 1 fails.
            FUZZ_CHECK(shape.feature >= row);
            row = shape.feature;
            // One value per field, so a value's index finds its field.
            FUZZ_CHECK(shape.values.size() == layer->fields.size());
            for (const QVariant &value : shape.values) {
                FUZZ_CHECK(value.typeId() != QMetaType::QString ||
                           value.toString().size() <= maxLayerTextLength);
            }
            FUZZ_CHECK(shape.holes.size() <= std::size_t(maxLayerHoles));
            FUZZ_CHECK(shape.ring.size() <= std::size_t(maxLayerRingCorners));
            corners += qint64(shape.ring.size());
            for (const QPointF &p : shape.ring) {
                FUZZ_CHECK(usableCorner(p));
            }
            for (const std::vector<QPointF> &hole : shape.holes) {
                FUZZ_CHECK(hole.size() <= std::size_t(maxLayerRingCorners));
                corners += qint64(hole.size());
                for (const QPointF &p : hole) {
                    FUZZ_CHECK(usableCorner(p));
                }
            }
        }
        FUZZ_CHECK(corners <= maxLayerCorners);
        FUZZ_CHECK(gisAnswerBytes(*layer) == bytes);
    } else {
        FUZZ_CHECK(gisAnswerBytes(std::get<GisRefusal>(*answer)) == bytes);
        // Every reason has its words.
        FUZZ_CHECK(!gisRefusalText(std::get<GisRefusal>(*answer), QStringLiteral("x")).isEmpty());
    }
    return 0;
}
