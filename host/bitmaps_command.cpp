// dovrel-host bitmaps --out DIR: the module's four pictures as PNG files.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "host.h"
#include "picture_png.h"

namespace host {
namespace {

constexpr int picture_count = 4; // the family and its three variants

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
        const PictureResult result = write_picture_png(bitmap, path);
        release(&bitmap);
        if (result != PictureResult::Written) {
            std::fprintf(stderr, "bitmaps: ImagCompo(%d): %s\n", index, describe(result));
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
