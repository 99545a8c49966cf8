// Identity: each of the family's identity texts as a length-prefixed 8-bit
// string, cut to the low 8 bits of its capacity. Takes no lock: it touches
// no shared state. Also the module's file name for the error texts.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/error_report.h"

namespace {

void write_short_string(uint8_t *buffer, uintptr_t capacity_slot, std::string_view text)
{
    const size_t capacity = capacity_slot & 0xFFu;
    const size_t length = std::min(capacity, text.size());
    buffer[0] = static_cast<uint8_t>(length);
    std::memcpy(buffer + 1, text.data(), length);
}

} // namespace

std::u16string_view dovrel::module_file_name() noexcept { return dovrel::kit::family.file_name; }

extern "C" DOVREL_API void DOVREL_CALL Identity(uint8_t *description, uintptr_t description_capacity,
                                                uint8_t *author, uintptr_t author_capacity,
                                                uint8_t *version, uintptr_t version_capacity,
                                                uint8_t *web_address, uintptr_t web_address_capacity,
                                                uint8_t *module_name, uintptr_t module_name_capacity)
{
    const dovrel::kit::IdentityTexts &identity = dovrel::kit::family.identity;
    write_short_string(description, description_capacity, identity.description);
    write_short_string(author, author_capacity, identity.author_initials);
    write_short_string(version, version_capacity, identity.version);
    write_short_string(web_address, web_address_capacity, identity.web_address);
    write_short_string(module_name, module_name_capacity, identity.module_name);
}
