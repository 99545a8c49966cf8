// What a host sees of a bitmap that the module returns: its pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "dovrel/dovrel.h"

namespace hostkit {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> rgb; // 0xRRGGBB, row 0 at the top, left to right
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};

// The bitmap's pixels, or nothing when it is null or not a bitmap this
// host can read: on Windows a GDI bitmap, read as 32-bit pixels;
// elsewhere a live dovrel_posix_bitmap holding a device-independent bitmap
// of 4 bits per pixel with its palette.
std::optional<Pixels> decode_bitmap(dovrel_bitmap bitmap);

} // namespace hostkit
