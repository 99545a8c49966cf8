/*
 * Decodes a 16-colour bitmap into 0xRRGGBB values, top row first. The magic is checked before the
 * image bytes are read, and the header before the palette and rows; whatever does not fit gives
 * nullopt.
 */
#include "hostkit/bitmap_pixels.h"

namespace hostkit {

std::optional<Pixels> decode_bitmap(dovrel_bitmap bitmap)
{
    const auto *object = static_cast<const dovrel_posix_bitmap *>(bitmap);
    if (object == nullptr || object->magic != DOVREL_BITMAP_MAGIC) return std::nullopt;
    const uint8_t *dib = object->dib;
    // Reads four bytes, lowest first, whatever their alignment or the machine's byte order.
    const auto u32 = [&](size_t at) {
        return uint32_t{dib[at]} | uint32_t{dib[at + 1]} << 8 | uint32_t{dib[at + 2]} << 16 |
               uint32_t{dib[at + 3]} << 24;
    };
    // A BITMAPINFOHEADER, its palette of 16 colours behind it, then the
    // rows bottom-up, each padded to 4 bytes.
    const uint32_t header_size = u32(0);
    const auto width = static_cast<int32_t>(u32(4));
    const auto height = static_cast<int32_t>(u32(8));
    const int bits = dib[14] | dib[15] << 8;
    // Four bits a pixel, rounded up to whole 32-bit units: width 9 gives 36 bits, hence 2 units or
    // 8 bytes.
    const size_t stride = (static_cast<size_t>(width) * 4 + 31) / 32 * 4;
    if (header_size != 40 || bits != 4 || width <= 0 || height <= 0 ||
        header_size + 16 * 4 + stride * height > DOVREL_DIB_BYTES)
        return std::nullopt;
    const uint8_t *palette = dib + header_size;
    const uint8_t *rows = palette + 16 * 4;
    Pixels pixels{width, height, {}};
    for (int row = 0; row < height; ++row) {
        // Row 0 of the result is the last one stored.
        const uint8_t *stored = rows + stride * (height - 1 - row);
        for (int column = 0; column < width; ++column) {
            const uint8_t pair = stored[column / 2];
            // The left pixel is in the high four bits: 0x3A gives colour 3, then colour 10.
            // Palette entries take four bytes, with blue first, then green and red.
            const uint8_t *colour = palette + 4 * (column % 2 == 0 ? pair >> 4 : pair & 0xF);
            pixels.rgb.push_back(uint32_t{colour[2]} << 16 | uint32_t{colour[1]} << 8 | colour[0]);
        }
    }
    return pixels;
}

} // namespace hostkit
