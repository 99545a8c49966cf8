// Writes a picture that the module returned as a PNG file a person can
// look at (decoded from the HBITMAP on Windows, from our own bitmap object
// elsewhere).
#pragma once

#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/family.h"

namespace host {

// The file names (without ".png") of a family's palette pictures, as
// bitmaps and demo write them: ImagCompo 0 is "palette-family", picture
// v + 1 "palette-" and variant v's name (from `family` read in English, so
// that the names do not change with --lang) in lower case, its blanks and
// signs as "-"; a variant whose name gives nothing, or the name of an
// earlier one, gets its number as well.
std::vector<std::string> palette_picture_names(const hostkit::Family &family);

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
