/*
 * Asks the module for its five identity texts in one call and pairs each with a label.
 */
#include "identity.h"

namespace host {

std::array<std::pair<const char *, std::string>, 5> identity_texts(Host &host)
{
    // Length-prefixed 8-bit texts, each buffer of capacity + 1 bytes.
    uint8_t texts[5][256];
    host.module.Identity(texts[0], 255, texts[1], 255, texts[2], 255, texts[3], 255, texts[4], 255);
    const auto text = [&](int i) {
        // Byte 0 is the length and the text starts at byte 1: a prefix of 3 takes bytes 1 to 3.
        return std::string(reinterpret_cast<const char *>(texts[i] + 1), texts[i][0]);
    };
    return {{{"description", text(0)},
             {"author", text(1)},
             {"version", text(2)},
             {"web address", text(3)},
             {"module", text(4)}}};
}

} // namespace host
