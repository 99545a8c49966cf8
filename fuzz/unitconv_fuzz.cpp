// StrVixToFloat and StrToStrVix with random texts. Input: one byte for a
// small maximum length, then the text as UTF-8.
//
// What must hold: a text is accepted exactly when it has a value; the
// value is finite; the normalised form converts back to the same value,
// is accepted again and is its own normalised form; a refused text is
// left as it was; nothing is written behind the maximum length and its
// zero, and a small maximum length refuses exactly the forms that do not
// fit it.
#include <cmath>
#include <cstring>
#include <string>

#include "fuzz_host.h"

extern "C" DOVREL_API double DOVREL_CALL StrVixToFloat(const dovrel_char *text);
extern "C" DOVREL_API uint8_t DOVREL_CALL StrToStrVix(dovrel_char *text, int32_t max_length);

namespace {

constexpr int32_t max_length = 5000;

bool same_value(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

// Normalises `text` in a buffer of at least limit + 1 units between
// guards. Returns the result code; `out` receives the buffer's text.
uint8_t normalise(const std::u16string &text, int32_t limit, std::u16string &out)
{
    const size_t units = std::max<size_t>(text.size() + 1, limit > 0 ? limit + 1 : 1);
    fuzz::Guarded<char16_t> buffer(units, fuzz::sentinel);
    std::copy(text.begin(), text.end(), buffer.data());
    buffer[text.size()] = u'\0';
    const std::u16string before(buffer.data(), units);
    const uint8_t result = StrToStrVix(buffer.data(), limit);
    FUZZ_CHECK(buffer.guards_intact());
    out = buffer.text();
    // A refused text stays as it was; an accepted one is replaced by its
    // form and a zero, and nothing behind them changes.
    const size_t written = result != 0 ? 0 : out.size() + 1;
    if (result == 0) FUZZ_CHECK(out.size() <= static_cast<size_t>(limit));
    FUZZ_CHECK(std::u16string_view(buffer.data() + written, units - written) ==
               std::u16string_view(before).substr(written));
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input input(data, size);
    const int32_t small_limit = static_cast<int32_t>(input.byte() % 34) - 2; // -2 ... 31
    const std::u16string text = input.rest_as_text();
    // The library reads texts up to their zero; the fuzzer's zero bytes
    // only shorten the text.
    const std::u16string given = text.substr(0, text.find(u'\0'));

    const double value = StrVixToFloat(given.c_str());
    FUZZ_CHECK(same_value(StrVixToFloat(given.c_str()), value) || std::isnan(value));

    std::u16string form;
    const uint8_t accepted = normalise(given, max_length, form) == 0;
    FUZZ_CHECK(accepted == !std::isnan(value));
    if (!accepted) return 0;

    FUZZ_CHECK(std::isfinite(value));
    // Zeros of either sign are written "0".
    const double back = StrVixToFloat(form.c_str());
    FUZZ_CHECK(back == value);
    if (value != 0) FUZZ_CHECK(same_value(back, value));
    std::u16string again;
    FUZZ_CHECK(normalise(form, max_length, again) == 0);
    FUZZ_CHECK(again == form);

    std::u16string small;
    const bool fits = normalise(given, small_limit, small) == 0;
    FUZZ_CHECK(fits == (small_limit >= 0 && form.size() <= static_cast<size_t>(small_limit)));
    if (fits) FUZZ_CHECK(small == form);
    return 0;
}
