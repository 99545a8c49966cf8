// dovrel-host bitmaps --out DIR: the module's palette pictures as PNG
// files, one for the family and one for each variant of its catalogue.
#include <cstdio>
#include <memory>
#include <string>

#include "console.h"
#include "host.h"
#include "module_codes.h"
#include "output_folder.h"
#include "picture_png.h"

namespace host {
namespace {

PictureOptions options;

void define(CLI::App &command)
{
    add_picture_options(command, options,
                        "the folder for palette-family.png and a palette-VARIANT.png for each "
                        "variant, named after it (palette-standard.png, ...)");
}

int bitmaps(Host &host)
{
    const std::vector<std::string> names =
        palette_picture_names(hostkit::read_family(host.module, english));
    const auto folder = output_folder(options.out);
    const auto image = host.module.ImagCompo;
    const auto release = host.module.SupImage;
    for (size_t index = 0; index < names.size(); ++index) {
        const std::string path = file_in(folder, names[index] + ".png");
        dovrel_bitmap bitmap = nullptr;
        image(static_cast<int32_t>(index), &bitmap, 0);
        // Released on every way out, a failed write included.
        const std::unique_ptr<dovrel_bitmap, decltype(release)> held(&bitmap, release);
        if (bitmap == nullptr)
            throw Failure("the module gives no palette picture " + std::to_string(index) + " (" +
                          names[index] + ")");
        write_picture_png(bitmap, path, options.background());
        if (!host.quiet) print("%s\n", path.c_str());
    }
    return 0;
}

RegisterCommand command({"bitmaps", "the palette pictures as PNG files", false, define, bitmaps});

} // namespace
} // namespace host
