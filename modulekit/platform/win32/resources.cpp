// Texts and bitmaps from the module's own Windows resources.
#include <windows.h>

#include <algorithm>
#include <iterator>

#include "platform/platform.h"
#include "platform/win32/module_instance.h"

namespace dovrel::platform {

std::u16string_view load_text(uint32_t id) noexcept
{
    // With a buffer size of 0, LoadStringW hands out a read-only pointer
    // into the resource itself: no copy, and valid while we are loaded.
    const wchar_t *text = nullptr;
    const int length = LoadStringW(module_instance(), id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr) return {};
    return {reinterpret_cast<const char16_t *>(text), static_cast<size_t>(length)};
}

dovrel_bitmap load_bitmap(std::u16string_view name) noexcept
{
    wchar_t zero_terminated[32];
    if (name.size() >= std::size(zero_terminated)) return nullptr;
    std::copy(name.begin(), name.end(), zero_terminated);
    zero_terminated[name.size()] = L'\0';
    return LoadImageW(module_instance(), zero_terminated, IMAGE_BITMAP, 0, 0, LR_DEFAULTCOLOR);
}

void delete_bitmap(dovrel_bitmap bitmap) noexcept { DeleteObject(static_cast<HGDIOBJ>(bitmap)); }

} // namespace dovrel::platform
