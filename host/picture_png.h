// Writes a picture that the module returned as a PNG file a person can
// look at (decoded from the HBITMAP on Windows, from our own bitmap object
// elsewhere).
#pragma once

#include <string>

#include "dovrel/dovrel.h"

namespace host {

// A host draws the pictures' magenta background as transparent; so does
// the PNG file unless it is kept opaque.
enum class Background { transparent, opaque };

// Throws a Failure with the reason when there is no picture, it cannot be
// read, or the file cannot be written.
void write_picture_png(dovrel_bitmap bitmap, const std::string &path, Background background);

} // namespace host
