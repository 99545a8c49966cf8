// Identity: each text as a length-prefixed 8-bit string, cut to the low 8
// bits of its capacity. Takes no lock: it touches no shared state.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "dovrel/dovrel.h"
#include "dovrel/version.h"

namespace dovrel::identity {
namespace {

// The module's identity: five constant ASCII texts.
constexpr std::string_view description = "Composant Capacite";
constexpr std::string_view author_initials = "DVL";
constexpr std::string_view version = "V" DOVREL_VERSION_TEXT;
constexpr std::string_view web_address = "www.dovrel.test/c"; // 17 characters
constexpr std::string_view module_name = "Dovrel";
static_assert(author_initials.size() == 3 && web_address.size() == 17);

} // namespace
} // namespace dovrel::identity

namespace {

void write_short_string(uint8_t *buffer, uintptr_t capacity_slot, std::string_view text)
{
    const size_t capacity = capacity_slot & 0xFFu;
    const size_t length = std::min(capacity, text.size());
    buffer[0] = static_cast<uint8_t>(length);
    std::memcpy(buffer + 1, text.data(), length);
}

} // namespace

extern "C" DOVREL_API void DOVREL_CALL Identity(uint8_t *description, uintptr_t description_capacity,
                                                uint8_t *author, uintptr_t author_capacity,
                                                uint8_t *version, uintptr_t version_capacity,
                                                uint8_t *web_address, uintptr_t web_address_capacity,
                                                uint8_t *module_name, uintptr_t module_name_capacity)
{
    write_short_string(description, description_capacity, dovrel::identity::description);
    write_short_string(author, author_capacity, dovrel::identity::author_initials);
    write_short_string(version, version_capacity, dovrel::identity::version);
    write_short_string(web_address, web_address_capacity, dovrel::identity::web_address);
    write_short_string(module_name, module_name_capacity, dovrel::identity::module_name);
}
