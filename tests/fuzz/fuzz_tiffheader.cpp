// A TIFF's first directory read from any bytes: no crash, no sanitizer report, no hang; what it
// gives is a size above zero.

#include "model/tiffheader.h"
#include "tests/fuzz/fuzzcheck.h"

#include <QBuffer>

#include <cstdint>

using namespace ondaviva;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes = fuzz::inputBytes(data, size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const std::optional<TiffHeader> header = tiffHeader(buffer);
    if (header) {
        FUZZ_CHECK(header->width > 0 && header->height > 0);
        FUZZ_CHECK(!header->placed() || (header->transform && header->system));
    }
    return 0;
}
