// The module's resources as plain data, for builds without a resource
// compiler. Generated at build time from the same sources as the Windows
// resources (texts.tsv, bitmaps.txt).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dovrel::resources {

struct TextEntry {
    uint32_t id;
    std::u16string_view text;
};
extern const TextEntry text_table[]; // sorted by id
extern const size_t text_table_size;

inline constexpr size_t dib_bytes = 232;
struct BitmapEntry {
    std::u16string_view name;
    const uint8_t *dib; // dib_bytes: header, palette, pixels
};
extern const BitmapEntry bitmap_table[];
extern const size_t bitmap_table_size;

} // namespace dovrel::resources
