// Random doubles for round trips: every bit pattern of a finite double,
// subnormals included, with its shortest decimal text.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace dovrel::test {

struct RandomDouble {
    double value;
    std::u16string shortest_text; // to_chars: exact, whatever the rounding mode
};

inline RandomDouble random_finite_double(std::mt19937_64 &random)
{
    double value;
    do {
        const uint64_t pattern = random();
        std::memcpy(&value, &pattern, sizeof value);
    } while (!std::isfinite(value));
    char text[64];
    const char *end = std::to_chars(text, text + sizeof text, value).ptr;
    return {value, std::u16string(static_cast<const char *>(text), end)};
}

} // namespace dovrel::test
