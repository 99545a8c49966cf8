// Texts and bitmaps outside Windows: the generated resource tables stand
// in for the module's resources; a bitmap handle is an object of our own
// holding the 232-byte device-independent bitmap.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/platform.h"
#include "resources/resource_tables.h"

namespace dovrel::platform {
namespace {

// Live bitmap objects, so that deleting a stale handle is harmless, as it
// is for DeleteObject.
struct LiveBitmaps {
    std::mutex mutex;
    std::unordered_set<dovrel_posix_bitmap *> handles;
};

LiveBitmaps &live_bitmaps()
{
    static LiveBitmaps live;
    return live;
}

} // namespace

std::u16string_view load_text(uint32_t id) noexcept
{
    const auto *begin = resources::text_table;
    const auto *end = begin + resources::text_table_size;
    const auto *found = std::lower_bound(
        begin, end, id, [](const resources::TextEntry &e, uint32_t key) { return e.id < key; });
    if (found == end || found->id != id) return {};
    return found->text;
}

dovrel_bitmap load_bitmap(std::u16string_view name) noexcept
{
    const auto *begin = resources::bitmap_table;
    const auto *end = begin + resources::bitmap_table_size;
    const auto *found =
        std::find_if(begin, end, [&](const resources::BitmapEntry &e) { return e.name == name; });
    if (found == end) return nullptr;

    auto *bitmap = new (std::nothrow) dovrel_posix_bitmap;
    if (bitmap == nullptr) return nullptr;
    bitmap->magic = DOVREL_BITMAP_MAGIC;
    std::memcpy(bitmap->dib, found->dib, resources::dib_bytes);
    try {
        LiveBitmaps &live = live_bitmaps();
        std::lock_guard guard(live.mutex);
        live.handles.insert(bitmap);
    } catch (...) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

void delete_bitmap(dovrel_bitmap handle) noexcept
{
    auto *bitmap = static_cast<dovrel_posix_bitmap *>(handle);
    LiveBitmaps &live = live_bitmaps();
    {
        std::lock_guard guard(live.mutex);
        if (live.handles.erase(bitmap) == 0) return;
    }
    bitmap->magic = 0;
    delete bitmap;
}

} // namespace dovrel::platform
