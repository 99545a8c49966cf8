/*
 * Has GDI convert a bitmap of whatever depth into 32-bit pixels, top row first, and returns
 * nothing when the handle or the conversion fails.
 */
#include "hostkit/bitmap_pixels.h"

#include <windows.h>

namespace hostkit {

std::optional<Pixels> decode_bitmap(dovrel_bitmap bitmap)
{
    BITMAP shape{};
    // GetObjectW returns the number of bytes it stored, so a different count means the handle gave
    // no BITMAP.
    if (bitmap == nullptr || GetObjectW(bitmap, sizeof shape, &shape) != sizeof shape ||
        shape.bmWidth <= 0 || shape.bmHeight <= 0)
        return std::nullopt;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = shape.bmWidth;
    info.bmiHeader.biHeight = -shape.bmHeight; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    Pixels pixels{shape.bmWidth, shape.bmHeight, {}};
    // Rows of 32-bit pixels need no padding, so width times height elements hold the whole image.
    pixels.rgb.resize(static_cast<size_t>(shape.bmWidth) * shape.bmHeight);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, static_cast<HBITMAP>(bitmap), 0, shape.bmHeight,
                                pixels.rgb.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != shape.bmHeight) return std::nullopt;
    for (uint32_t &pixel : pixels.rgb) pixel &= 0xFFFFFF; // BGRA in memory is 0x00RRGGBB
    return pixels;
}

} // namespace hostkit
