// The value-conversion library's two functions, looked up by name in the
// registered library at each use (nothing is cached, so a library that the
// host registers later is found at once).
#pragma once

#include <cstdint>

#include "dovrel/dovrel.h"

namespace dovrel::conversion {

// The maximum length of a normalised text: the size of the callers'
// scratch buffers less the terminating zero.
inline constexpr int32_t max_text_length = 5000;

class StrVixToFloat {
public:
    // Looks the function up now; false when the library or the export is
    // missing.
    StrVixToFloat() noexcept;
    explicit operator bool() const noexcept { return function_ != nullptr; }
    // The value of a zero-terminated text; NaN when it is not a number.
    double operator()(const char16_t *text) const;

private:
    dovrel_str_vix_to_float_fn function_;
};

class StrToStrVix {
public:
    StrToStrVix() noexcept;
    explicit operator bool() const noexcept { return function_ != nullptr; }
    // Normalises the zero-terminated text in place; true when it is a valid
    // value.
    bool operator()(char16_t *text, int32_t max_length = max_text_length) const;

private:
    dovrel_str_to_str_vix_fn function_;
};

} // namespace dovrel::conversion
