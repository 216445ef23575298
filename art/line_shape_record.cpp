// Writes LineShape records: a 32-bit line count, then four 32-bit
// coordinates per line, little-endian.
#include "art/art.h"
#include "art/byte_writer.h"

Bytes write_line_shape(const std::vector<ArtLine>& lines)
{
    Bytes out;
    put32(out, static_cast<uint32_t>(lines.size()));
    for (const ArtLine& l : lines) {
        put32(out, static_cast<uint32_t>(l.x1));
        put32(out, static_cast<uint32_t>(l.y1));
        put32(out, static_cast<uint32_t>(l.x2));
        put32(out, static_cast<uint32_t>(l.y2));
    }
    return out;
}
