// Pictures that the module returns, decoded by the host kit and written as
// PNG files, each pixel drawn as an 8 x 8 square.
#include "picture_png.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <vector>

#include <CLI/CLI.hpp>

#include "host.h"
#include "hostkit/bitmap_pixels.h"
#include "output_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace host {
namespace {

constexpr int scale = 8;
constexpr uint32_t magenta = 0xFF00FF;

// Red, green, blue and alpha bytes, each pixel repeated scale x scale times.
std::vector<uint8_t> scaled_rgba(const hostkit::Pixels &pixels, Background background)
{
    const int width = pixels.width * scale, height = pixels.height * scale;
    std::vector<uint8_t> out;
    // The cast comes first so that the product is computed in size_t and not in int.
    out.reserve(static_cast<size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Integer division does the enlarging: x from 0 to 7 reads source column 0, x = 8
            // starts column 1, and rows work alike.
            const uint32_t rgb = pixels.at(x / scale, y / scale);
            // The match is exact, so a shade next to magenta stays opaque. A clear pixel keeps its
            // colour bytes and loses its alpha.
            const bool clear = background == Background::transparent && rgb == magenta;
            out.insert(out.end(),
                       {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                        static_cast<uint8_t>(rgb), static_cast<uint8_t>(clear ? 0 : 255)});
        }
    return out;
}

} // namespace

void write_picture_png(dovrel_bitmap bitmap, const std::string &path, Background background)
{
    // The picture is checked and decoded before the file is opened, so a bad one leaves an
    // existing file at `path` untouched.
    if (bitmap == nullptr) throw Failure("no picture for " + path);
    const std::optional<hostkit::Pixels> pixels = hostkit::decode_bitmap(bitmap);
    if (!pixels || pixels->width == 0 || pixels->height == 0)
        throw Failure("cannot read the picture for " + path);
    OutputFile file(path);
    const int width = pixels->width * scale, height = pixels->height * scale;
    // The encoder hands over its output through the callback, which passes it to the OutputFile
    // given as context. The temporary pixel vector lives until the call has returned; the last
    // argument is the length of a row in bytes, four per pixel.
    const int encoded = stbi_write_png_to_func(
        [](void *context, void *data, int bytes) {
            static_cast<OutputFile *>(context)->write(
                std::string_view(static_cast<const char *>(data), static_cast<size_t>(bytes)));
        },
        &file, width, height, 4, scaled_rgba(*pixels, background).data(), width * 4);
    // Leaving without close() makes the OutputFile's destructor remove the file.
    if (encoded == 0) throw Failure("cannot encode the picture for " + path);
    file.close();
}

void add_picture_options(CLI::App &command, PictureOptions &options, const std::string &out_help)
{
    command.add_option("--out", options.out, out_help)->type_name("DIR")->capture_default_str();
    command.add_flag("--opaque", options.opaque,
                     "keep the magenta background instead of making it transparent");
}

std::vector<std::string> palette_picture_names(const hostkit::Family &family)
{
    std::vector<std::string> names{"palette-family"};
    for (const hostkit::Variant &variant : family.variants) {
        // Letters and digits stay (any non-ASCII character too: file
        // names take them); every other run of characters becomes one "-".
        std::string slug;
        // "Red / Green (2)" becomes "red-green-2": the blank after "Red" adds a "-", the slash and
        // the next blank find one there already, and the "-" from the closing bracket is trimmed
        // after the loop.
        for (const char c : hostkit::utf8(variant.name)) {
            // std::isalnum and std::tolower are undefined for negative values, which a plain char
            // above 0x7F can have.
            const auto byte = static_cast<unsigned char>(c);
            if (std::isalnum(byte) != 0 || byte >= 0x80)
                slug += static_cast<char>(std::tolower(byte));
            else if (!slug.empty() && slug.back() != '-')
                slug += '-';
        }
        while (!slug.empty() && slug.back() == '-') slug.pop_back();
        std::string name = "palette-" + slug;
        // If variant 3 repeats the name "Red", it becomes "palette-3-red"; if its name leaves no
        // characters, it becomes "palette-3".
        if (slug.empty() || std::find(names.begin(), names.end(), name) != names.end())
            name = "palette-" + std::to_string(variant.number) + (slug.empty() ? "" : "-" + slug);
        names.push_back(name);
    }
    return names;
}

} // namespace host
