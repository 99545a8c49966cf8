// Writes a picture that the module returned as a PNG file a person can
// look at (decoded from the HBITMAP on Windows, from our own bitmap object
// elsewhere).
#pragma once

#include <string>

#include "dovrel/dovrel.h"

namespace host {

enum class PictureResult { Written, NoPicture, Unreadable, NotWritten };

PictureResult write_picture_png(dovrel_bitmap bitmap, const std::string &path);
const char *describe(PictureResult result);

} // namespace host
