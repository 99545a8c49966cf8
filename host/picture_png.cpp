// Pictures that the module returns, decoded and written as PNG files, each
// pixel drawn as an 8 x 8 square.
#include "picture_png.h"

#include <cstdint>
#include <vector>

#include "host.h"
#include "output_file.h"

#ifdef _WIN32
#include <windows.h>
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace host {
namespace {

constexpr int picture_size = 16;
constexpr int scale = 8;
constexpr uint8_t magenta[3] = {255, 0, 255};

// The picture as red-green-blue-alpha pixels, row 0 at the top; empty when
// the bitmap is not a 16 x 16 picture that we can read.
std::vector<uint8_t> pixels_of(dovrel_bitmap bitmap)
{
    std::vector<uint8_t> rgba;
#ifdef _WIN32
    BITMAP shape{};
    if (GetObjectW(bitmap, sizeof shape, &shape) != sizeof shape ||
        shape.bmWidth != picture_size || shape.bmHeight != picture_size)
        return rgba;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = picture_size;
    info.bmiHeader.biHeight = -picture_size; // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint8_t> bgra(picture_size * picture_size * 4);
    HDC screen = GetDC(nullptr);
    const int lines = GetDIBits(screen, static_cast<HBITMAP>(bitmap), 0, picture_size,
                                bgra.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    if (lines != picture_size) return rgba;
    for (size_t i = 0; i < bgra.size(); i += 4)
        rgba.insert(rgba.end(), {bgra[i + 2], bgra[i + 1], bgra[i], 255});
#else
    // Our own bitmap object: a device-independent bitmap of 4 bits per
    // pixel, its palette behind the header, rows stored bottom-up.
    const auto *object = static_cast<const dovrel_posix_bitmap *>(bitmap);
    if (object == nullptr || object->magic != DOVREL_BITMAP_MAGIC) return rgba;
    const uint8_t *dib = object->dib;
    const auto u32 = [&](size_t at) {
        return uint32_t{dib[at]} | uint32_t{dib[at + 1]} << 8 | uint32_t{dib[at + 2]} << 16 |
               uint32_t{dib[at + 3]} << 24;
    };
    const uint32_t header_size = u32(0);
    const int bits = dib[14] | dib[15] << 8;
    if (header_size != 40 || u32(4) != picture_size || u32(8) != picture_size || bits != 4)
        return rgba;
    const uint8_t *palette = dib + header_size;
    const uint8_t *rows = palette + 16 * 4;
    const int stride = picture_size / 2;
    for (int row = 0; row < picture_size; ++row) {
        const uint8_t *stored = rows + stride * (picture_size - 1 - row);
        for (int column = 0; column < picture_size; ++column) {
            const uint8_t pair = stored[column / 2];
            const uint8_t *colour = palette + 4 * (column % 2 == 0 ? pair >> 4 : pair & 0xF);
            rgba.insert(rgba.end(), {colour[2], colour[1], colour[0], 255});
        }
    }
#endif
    return rgba;
}

std::vector<uint8_t> scaled(const std::vector<uint8_t> &rgba)
{
    const int size = picture_size * scale;
    std::vector<uint8_t> out(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            for (int c = 0; c < 4; ++c)
                out[(static_cast<size_t>(y) * size + x) * 4 + c] =
                    rgba[((y / scale) * picture_size + x / scale) * 4 + c];
    return out;
}

} // namespace

void write_picture_png(dovrel_bitmap bitmap, const std::string &path, Background background)
{
    if (bitmap == nullptr) throw Failure("no picture for " + path);
    std::vector<uint8_t> rgba = pixels_of(bitmap);
    if (rgba.empty()) throw Failure("cannot read the picture for " + path);
    if (background == Background::transparent)
        for (size_t i = 0; i < rgba.size(); i += 4)
            if (rgba[i] == magenta[0] && rgba[i + 1] == magenta[1] && rgba[i + 2] == magenta[2])
                rgba[i + 3] = 0;
    OutputFile file(path);
    const int size = picture_size * scale;
    const int encoded = stbi_write_png_to_func(
        [](void *context, void *data, int bytes) {
            static_cast<OutputFile *>(context)->write(
                std::string_view(static_cast<const char *>(data), static_cast<size_t>(bytes)));
        },
        &file, size, size, 4, scaled(rgba).data(), size * 4);
    if (encoded == 0) throw Failure("cannot encode the picture for " + path);
    file.close();
}

} // namespace host
