// Identity: five length-prefixed 8-bit texts, each cut at its capacity,
// of which only the low 8 bits count, and nothing written behind a text.
#include <array>

#include "host_support.h"

namespace validate {
namespace {

// Lies outside printable ASCII, so a byte the module never wrote cannot pass for a character of a
// text.
constexpr unsigned char untouched = 0xEE;
// The length byte and 255 characters take 256 bytes, which leaves at least 44 behind the longest
// text to show a stray write.
constexpr size_t buffer_bytes = 300;
using Buffers = std::array<std::array<unsigned char, buffer_bytes>, 5>;

Buffers identity(Context &context, const std::array<uintptr_t, 5> &capacities)
{
    Buffers buffers;
    // Refilled for every call, so that no result depends on what an earlier call left.
    for (auto &buffer : buffers) buffer.fill(untouched);
    context.module().Identity(buffers[0].data(), capacities[0], buffers[1].data(), capacities[1],
                              buffers[2].data(), capacities[2], buffers[3].data(), capacities[3],
                              buffers[4].data(), capacities[4]);
    return buffers;
}

void check_texts(Context &context)
{
    const Buffers full = identity(context, {255, 255, 255, 255, 255});
    for (size_t t = 0; t < 5; ++t) {
        const size_t length = full[t][0];
        const std::string which = "text " + std::to_string(t + 1);
        for (size_t i = 1; i <= length; ++i)
            require(full[t][i] >= 0x20 && full[t][i] < 0x7F,
                    which + " holds a character that is not printable ASCII");
    }
    for (size_t t = 0; t < 5; ++t) {
        const size_t length = full[t][0];
        for (uintptr_t capacity = 0; capacity <= length + 2; ++capacity) {
            for (const uintptr_t argument : {capacity, capacity + 256, capacity + (uintptr_t{1} << 40)}) {
                std::array<uintptr_t, 5> capacities{255, 255, 255, 255, 255};
                capacities[t] = argument;
                const Buffers cut = identity(context, capacities);
                const size_t expected = std::min<size_t>(capacity, length);
                const std::string which = "text " + std::to_string(t + 1) +
                                          " with the capacity " + std::to_string(argument);
                require(cut[t][0] == expected,
                        which + " has the length " + std::to_string(cut[t][0]) +
                            ", not " + std::to_string(expected));
                require(std::equal(cut[t].begin() + 1, cut[t].begin() + 1 + expected,
                                   full[t].begin() + 1),
                        which + " is not the start of the whole text");
                require(std::all_of(cut[t].begin() + 1 + expected, cut[t].end(),
                                    [](unsigned char b) { return b == untouched; }),
                        which + " wrote past its length");
                for (size_t o = 0; o < 5; ++o)
                    require(o == t || cut[o] == full[o],
                            which + " changed text " + std::to_string(o + 1));
            }
        }
    }
}
RegisterCheck texts_check(Area::identity, "texts", check_texts,
                          "length-prefixed texts, cut at each capacity (low 8 bits), nothing written "
                          "past the length");

} // namespace
} // namespace validate
