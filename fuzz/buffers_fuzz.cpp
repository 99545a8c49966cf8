// The capacity and line arguments of GetCompo, GetValCompo, PrintCompo and
// Identity. Input: a selector byte, the language code, then 32-bit
// capacities, line numbers and variants as the selected export takes them.
//
// Every caller buffer has exactly the room its capacity promises, between
// guards. What must hold: a capacity below 1 fails (the most negative one
// with an overflow failure) before anything is written; otherwise the
// result is the whole text cut by the capacity rules, with its zero, and
// nothing behind it is written; PrintCompo's numbers and end flag are
// written exactly as its line number calls for.
#include <cmath>
#include <cstring>
#include <optional>
#include <string>

#include "fuzz_host.h"
#include "hostkit/failure.h"

namespace {

using fuzz::Guarded;
using hostkit::failure_of;

// Capacities from the input: any value up to 0, small positive ones
// around the texts' lengths.
int32_t capacity_from(int32_t raw) { return raw <= 0 ? raw : raw % 300; }

uint32_t expected_failure(int32_t capacity)
{
    return capacity == INT32_MIN ? DOVREL_FAILURE_OVERFLOW : DOVREL_FAILURE_RANGE;
}

// The whole text cut as the pieces rules cut it: the first piece (up to
// and with its ";") to capacity - 1 characters, the whole to capacity.
std::u16string cut_in_pieces(const std::u16string &whole, int32_t capacity)
{
    const size_t first = whole.find(u';') + 1;
    const auto limit = static_cast<size_t>(capacity);
    std::u16string cut = whole.substr(0, std::min(first, limit - 1));
    cut += whole.substr(first);
    return cut.substr(0, limit);
}

// GetCompo or GetValCompo: `call(buffer, capacity)`.
void check_pieces(auto &&call, int32_t capacity)
{
    Guarded<char16_t> whole(400, fuzz::sentinel);
    call(whole.data(), 399);
    const std::u16string full = whole.text();
    FUZZ_CHECK(full.size() < 399 && !full.empty() && full.back() == u';');

    const size_t units = capacity > 0 ? static_cast<size_t>(capacity) + 1 : 4;
    Guarded<char16_t> buffer(units, fuzz::sentinel);
    const auto failure = failure_of([&] { call(buffer.data(), capacity); });
    if (capacity < 1) {
        FUZZ_CHECK(failure == expected_failure(capacity));
        FUZZ_CHECK(buffer.untouched_from(0));
        return;
    }
    FUZZ_CHECK(!failure);
    const std::u16string out = buffer.text();
    FUZZ_CHECK(out == cut_in_pieces(full, capacity));
    FUZZ_CHECK(buffer.untouched_from(out.size() + 1));
}

void check_print(fuzz::Input &input, uint16_t language)
{
    const int32_t capacity = capacity_from(input.i32());
    const uint8_t line_mode = input.byte();
    const int32_t raw_line = input.i32();
    // Mostly the lines around the listing's end, sometimes any number.
    const int32_t line = line_mode & 1 ? raw_line : static_cast<int32_t>(raw_line % 8) - 1;

    // The line as a buffer with room enough gets it.
    std::u16string whole;
    if (line >= 0 && line <= 4) {
        Guarded<char16_t> roomy(400, fuzz::sentinel);
        double first = 0, second = 0;
        uint8_t end = 0;
        PrintCompo(0, roomy.data(), 400, line, language, 0, &first, &second, &end);
        whole = roomy.text();
        FUZZ_CHECK(whole.size() < 399 && end == 0);
    }

    // This buffer has room for `capacity` units.
    const size_t units = capacity > 0 ? static_cast<size_t>(capacity) : 4;
    Guarded<char16_t> buffer(units, fuzz::sentinel);
    const double untouched = -12345.5;
    Guarded<double> first(1, untouched), second(1, untouched);
    Guarded<uint8_t> end(1, 0xAA);
    const auto failure = failure_of([&] {
        PrintCompo(0, buffer.data(), capacity, line, language, 0, first.data(), second.data(),
                   end.data());
    });
    FUZZ_CHECK(first.guards_intact() && second.guards_intact() && end.guards_intact());

    const bool nothing_written = buffer.untouched_from(0) && first[0] == untouched &&
                                 second[0] == untouched && end[0] == 0xAA;
    if (line > 4) {
        // Past the identity line: only the end flag, whatever the capacity.
        FUZZ_CHECK(!failure);
        FUZZ_CHECK(buffer.untouched_from(0) && first[0] == untouched && second[0] == untouched);
        FUZZ_CHECK(end[0] == 1);
        return;
    }
    if (line < 0) {
        FUZZ_CHECK(failure == DOVREL_FAILURE_RANGE);
        FUZZ_CHECK(nothing_written);
        return;
    }
    if (capacity < 1) {
        FUZZ_CHECK(failure == expected_failure(capacity));
        FUZZ_CHECK(nothing_written);
        return;
    }
    FUZZ_CHECK(!failure);
    const std::u16string out = buffer.text();
    FUZZ_CHECK(out == whole.substr(0, static_cast<size_t>(capacity) - 1));
    FUZZ_CHECK(buffer.untouched_from(out.size() + 1));
    FUZZ_CHECK(first[0] == (line == 0 ? -1.0 : 0.0) && std::signbit(first[0]) == (line == 0));
    FUZZ_CHECK(second[0] == -1.0 && end[0] == 0);
}

void check_identity(fuzz::Input &input)
{
    uintptr_t capacities[5];
    for (uintptr_t &capacity : capacities)
        capacity = input.u32() | static_cast<uintptr_t>(input.u32()) << 32;
    Guarded<uint8_t> buffers[5] = {{256, 0xAA}, {256, 0xAA}, {256, 0xAA}, {256, 0xAA}, {256, 0xAA}};
    Identity(buffers[0].data(), capacities[0], buffers[1].data(), capacities[1],
             buffers[2].data(), capacities[2], buffers[3].data(), capacities[3],
             buffers[4].data(), capacities[4]);

    // Description, author initials, version, web address, module name;
    // the initials and the address are checked by their lengths.
    const std::string_view texts[5] = {"Composant Capacite", "", "V16.0", "", "Dovrel"};
    const size_t lengths[5] = {18, 3, 5, 17, 6};
    for (size_t i = 0; i < 5; ++i) {
        const size_t length = std::min<size_t>(capacities[i] & 0xFF, lengths[i]);
        FUZZ_CHECK(buffers[i][0] == length);
        if (!texts[i].empty())
            FUZZ_CHECK(std::memcmp(buffers[i].data() + 1, texts[i].data(), length) == 0);
        FUZZ_CHECK(buffers[i].untouched_from(1 + length));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const uint8_t selector = input.byte() % 4;
    const uint16_t language = input.u16();
    switch (selector) {
    case 0: {
        const int32_t capacity = capacity_from(input.i32());
        check_pieces([&](char16_t *buffer, int32_t c) { GetCompo(buffer, c, language, 0); },
                     capacity);
        break;
    }
    case 1: {
        const int32_t capacity = capacity_from(input.i32());
        const int32_t variant = input.i32();
        check_pieces(
            [&](char16_t *buffer, int32_t c) { GetValCompo(buffer, c, variant, language); },
            capacity);
        break;
    }
    case 2: check_print(input, language); break;
    default: check_identity(input); break;
    }
    return 0;
}
