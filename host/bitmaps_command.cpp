// dovrel-host bitmaps --out DIR: the module's four pictures as PNG files.
#include <cstdio>
#include <memory>
#include <string>

#include "console.h"
#include "host.h"
#include "output_folder.h"
#include "picture_png.h"

namespace host {
namespace {

constexpr int picture_count = 4; // the family and its three variants

PictureOptions options;

void define(CLI::App &command)
{
    add_picture_options(command, options,
                        "the folder for palette-family.png, palette-standard.png, "
                        "palette-polarized.png and palette-variable.png");
}

int bitmaps(Host &host)
{
    const auto folder = output_folder(options.out);
    const auto image = host.module.ImagCompo;
    const auto release = host.module.SupImage;
    for (int index = 0; index < picture_count; ++index) {
        const std::string path =
            file_in(folder, std::string(palette_picture_names[index]) + ".png");
        dovrel_bitmap bitmap = nullptr;
        image(index, &bitmap, 0);
        // Released on every way out, a failed write included.
        const std::unique_ptr<dovrel_bitmap, decltype(release)> held(&bitmap, release);
        write_picture_png(bitmap, path, options.background());
        if (!host.quiet) print("%s\n", path.c_str());
    }
    return 0;
}

RegisterCommand command({"bitmaps", "the palette pictures as PNG files", false, define, bitmaps});

} // namespace
} // namespace host
