// dovrel-host bitmaps --out DIR: the module's four pictures as PNG files
// that a person can look at, each pixel drawn as an 8 x 8 square.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#endif

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "host.h"

namespace host {
namespace {

constexpr int picture_size = 16;
constexpr int scale = 8;
constexpr int picture_count = 4; // the family and its three variants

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

int bitmaps(Host &host, const Arguments &arguments)
{
    const std::filesystem::path folder = arguments.option("out", ".");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "bitmaps: cannot create %s\n", folder.string().c_str());
        return 1;
    }
    const auto image = HOST_EXPORT(host.module, ImagCompo);
    const auto release = HOST_EXPORT(host.module, SupImage);
    int status = 0;
    for (int index = 0; index < picture_count; ++index) {
        const std::string path = (folder / ("imag" + std::to_string(index + 1) + ".png")).string();
        dovrel_bitmap bitmap = nullptr;
        image(index, &bitmap, 0);
        if (bitmap == nullptr) {
            std::fprintf(stderr, "bitmaps: ImagCompo(%d) gave no picture\n", index);
            status = 1;
            continue;
        }
        const std::vector<uint8_t> rgba = pixels_of(bitmap);
        release(&bitmap);
        if (rgba.empty()) {
            std::fprintf(stderr, "bitmaps: cannot read the picture of ImagCompo(%d)\n", index);
            status = 1;
            continue;
        }
        const int size = picture_size * scale;
        if (stbi_write_png(path.c_str(), size, size, 4, scaled(rgba).data(), size * 4) == 0) {
            std::fprintf(stderr, "bitmaps: cannot write %s\n", path.c_str());
            status = 1;
            continue;
        }
        std::printf("%s\n", path.c_str());
    }
    return status;
}

RegisterCommand command("bitmaps", "--out DIR: the four pictures as PNG files", bitmaps);

} // namespace
} // namespace host
