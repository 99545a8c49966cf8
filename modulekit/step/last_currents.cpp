// An open-addressed table: each element's place is found from its address
// within a short window of slots, so that a lookup stays a few loads.
#include "step/last_currents.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace dovrel::simulation {
namespace {

struct Slot {
    const dovrel_element *element = nullptr;
    double current = 0.0;
};

constexpr size_t slot_count = 4096; // a power of two
constexpr size_t window = 8;

std::array<Slot, slot_count> slots;

size_t home_of(const dovrel_element *element) noexcept
{
    // Element records are larger than 64 bytes; the low bits say little.
    const auto address = reinterpret_cast<uintptr_t>(element);
    return static_cast<size_t>((address >> 4) * 0x9E3779B97F4A7C15ull >> 52) & (slot_count - 1);
}

Slot *find(const dovrel_element *element) noexcept
{
    const size_t home = home_of(element);
    for (size_t i = 0; i < window; ++i) {
        Slot &slot = slots[(home + i) & (slot_count - 1)];
        if (slot.element == element) return &slot;
    }
    return nullptr;
}

} // namespace

void remember_current(const dovrel_element *element, double current) noexcept
{
    if (Slot *slot = find(element)) {
        slot->current = current;
        return;
    }
    const size_t home = home_of(element);
    Slot *chosen = &slots[home];
    for (size_t i = 0; i < window; ++i) {
        Slot &slot = slots[(home + i) & (slot_count - 1)];
        if (slot.element == nullptr) {
            chosen = &slot;
            break;
        }
    }
    *chosen = {element, current};
}

std::optional<double> last_current(const dovrel_element *element) noexcept
{
    if (const Slot *slot = find(element)) return slot->current;
    return std::nullopt;
}

void forget_current(const dovrel_element *element) noexcept
{
    if (Slot *slot = find(element)) *slot = {};
}

} // namespace dovrel::simulation
