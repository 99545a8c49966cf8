// The module's numbers that the host uses, in one place: variants, the
// analysis modes of a solver step and the language codes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace host {

enum Variant : uint16_t { standard = 0, polarized = 1, variable = 2 };
constexpr int variant_count = 3;

// CalCompo's analysis modes that the host drives.
constexpr uint16_t mode_transient = 2;
constexpr uint16_t mode_checking = 5;

struct Language {
    uint16_t code; // the platform's primary language identifier
    std::string_view name;
};

constexpr std::array<Language, 13> languages{{{1, "Arabic"},
                                              {4, "Chinese"},
                                              {7, "German"},
                                              {9, "English"},
                                              {10, "Spanish"},
                                              {12, "French"},
                                              {13, "Hebrew"},
                                              {16, "Italian"},
                                              {17, "Japanese"},
                                              {22, "Portuguese"},
                                              {25, "Russian"},
                                              {33, "Indonesian"},
                                              {57, "Hindi"}}};
constexpr uint16_t english = 9;

} // namespace host

namespace host {

// The items of a value list, in the descriptors' order.
enum Item : size_t { item_capacitance = 0, item_max_voltage = 1, item_series = 2, item_position = 3 };

// The number of items that a variant uses.
constexpr size_t items_used(int variant) { return variant == variable ? 4 : 3; }

} // namespace host
