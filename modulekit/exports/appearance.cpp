// ImagCompo, DonneCompo, SupImage, PointCompo, MakeCompo, ChangeCompo,
// NumChgCompo: the family's pictures, the symbol's size and pins, and the
// name prefix of a placed part.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "platform/check_failure.h"
#include "platform/platform.h"
#include "records/host_array.h"
#include "records/records.h"

namespace {

using namespace dovrel;

// The resource "IMAG" followed by `number` in decimal, a negative number
// with its minus sign.
dovrel_bitmap load_picture(int32_t number)
{
    std::array<char16_t, 16> name{u'I', u'M', u'A', u'G'};
    size_t length = 4;
    int64_t magnitude = number;
    if (magnitude < 0) {
        name[length++] = u'-';
        magnitude = -magnitude;
    }
    std::array<char16_t, 10> digits{};
    size_t digit_count = 0;
    do {
        digits[digit_count++] = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    while (digit_count > 0) name[length++] = digits[--digit_count];
    return platform::load_bitmap(std::u16string_view(name.data(), length));
}

// The symbol's size and pins, in the order the host may rely on; bytes 4
// to 10 of each pin entry are the host's and stay as they are.
void set_geometry(dovrel_component *record)
{
    const kit::Family &family = kit::family;
    if (records::component::variant(record) >= family.symbol_variants) return;
    records::component::set_symbol_width(record, family.symbol_width);
    records::component::set_symbol_height(record, family.symbol_height);
    const size_t pins = std::min(family.pins.size(), kit::max_pins);
    records::component::set_pin_count(record, static_cast<int16_t>(pins));
    for (size_t i = 0; i < pins; ++i) {
        dovrel_pin *pin = records::component::pin(record, i);
        records::pin::set_x(pin, family.pins[i].x);
        records::pin::set_y(pin, family.pins[i].y);
        records::pin::set_flag(pin, 0);
    }
}

// The family's prefix and zero units over the whole field, whatever it held.
void write_name_prefix(dovrel_component *record)
{
    const std::u16string_view name_prefix = kit::family.name_prefix;
    for (size_t i = 0; i < DOVREL_NAME_PREFIX_UNITS; ++i)
        records::component::set_name_prefix_unit(record, i,
                                                 i < name_prefix.size() ? name_prefix[i] : u'\0');
}

// ChangeCompo's work, shared with NumChgCompo.
uint8_t change_prefix(uint16_t component_index, dovrel_component **components, uint16_t language)
{
    ModuleLock lock;
    state::set_language(language);
    write_name_prefix(records::checked_element(components, component_index));
    return 0;
}

} // namespace

extern "C" DOVREL_API void DOVREL_CALL ImagCompo(int32_t index, dovrel_bitmap *bitmap,
                                                 uint16_t /*unused3*/)
{
    guarded([&] {
        // The picture's number is index + 1 in 32-bit signed arithmetic.
        if (index == INT32_MAX) fail_overflow();
        *bitmap = load_picture(index + 1);
    });
}

extern "C" DOVREL_API void DOVREL_CALL DonneCompo(dovrel_bitmap *bitmap,
                                                  dovrel_component *component,
                                                  uint8_t set_geometry_too)
{
    guarded([&] {
        ModuleLock lock;
        *bitmap = load_picture(int32_t{records::component::variant(component)} + 2);
        if (set_geometry_too != 0) set_geometry(component);
    });
}

extern "C" DOVREL_API void DOVREL_CALL SupImage(dovrel_bitmap *bitmap)
{
    guarded([&] {
        ModuleLock lock;
        platform::delete_bitmap(*bitmap);
        *bitmap = nullptr;
    });
}

extern "C" DOVREL_API void DOVREL_CALL PointCompo(dovrel_component *component)
{
    guarded([&] { set_geometry(component); });
}

extern "C" DOVREL_API uint8_t DOVREL_CALL MakeCompo(uint64_t /*unused1*/, uint16_t component_index,
                                                    dovrel_component **components,
                                                    uint64_t /*unused4*/, uint64_t /*unused5*/,
                                                    uint64_t /*unused6*/, uint16_t language)
{
    return guarded([&]() -> uint8_t {
        ModuleLock lock;
        state::set_language(language);
        dovrel_component *record = records::checked_element(components, component_index);
        set_geometry(record);
        write_name_prefix(record);
        return 1;
    });
}

extern "C" DOVREL_API uint8_t DOVREL_CALL ChangeCompo(uint64_t /*unused1*/,
                                                      uint16_t component_index,
                                                      uint16_t /*unused3*/,
                                                      dovrel_component **components,
                                                      uint64_t /*unused5*/, uint64_t /*unused6*/,
                                                      uint16_t language)
{
    return guarded([&] { return change_prefix(component_index, components, language); });
}

extern "C" DOVREL_API uint8_t DOVREL_CALL NumChgCompo(uint64_t /*unused1*/,
                                                      uint16_t component_index,
                                                      uint16_t /*unused3*/,
                                                      dovrel_component **components,
                                                      uint64_t /*unused5*/, uint64_t /*unused6*/)
{
    // The current language code is passed on, so it keeps its value.
    return guarded(
        [&] { return change_prefix(component_index, components, state::language()); });
}
