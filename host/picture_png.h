// Writes a picture that the module returned as a PNG file a person can
// look at (decoded from the HBITMAP on Windows, from our own bitmap object
// elsewhere).
#pragma once

#include <string>

#include "dovrel/dovrel.h"

namespace host {

// The files of the module's four palette pictures (ImagCompo 0 to 3: the
// family and its three variants), as bitmaps and demo write them.
constexpr const char *palette_picture_names[4] = {"palette-family", "palette-standard",
                                                  "palette-polarized", "palette-variable"};

// A host draws the pictures' magenta background as transparent; so does
// the PNG file unless it is kept opaque.
enum class Background { transparent, opaque };

// Throws a Failure with the reason when there is no picture, it cannot be
// read, or the file cannot be written.
void write_picture_png(dovrel_bitmap bitmap, const std::string &path, Background background);

} // namespace host

namespace CLI {
class App;
}

namespace host {

// The options of a command that writes pictures: the folder, and whether
// the background stays opaque.
struct PictureOptions {
    std::string out = ".";
    bool opaque = false;
    Background background() const { return opaque ? Background::opaque : Background::transparent; }
};
void add_picture_options(CLI::App &command, PictureOptions &options, const std::string &out_help);

} // namespace host
