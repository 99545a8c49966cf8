// A stand-in for the value-conversion library that the tests register as
// "unitconv.dll": it forwards to the real library's functions, records the
// texts that the module hands to StrToStrVix, and can be told to fail.
// Built three times: with both functions, and without one of them.
#include <cstdint>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"

#ifdef _WIN32
#include <windows.h>
#define PROBE_EXPORT extern "C" __declspec(dllexport)
#else
#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

dovrel_str_vix_to_float_fn real_value = nullptr;
dovrel_str_to_str_vix_fn real_normalise = nullptr;

std::vector<std::u16string> handed_texts;
std::vector<int32_t> handed_max_lengths;
int value_calls = 0;
int failing_value_call = 0; // none
bool fill_to_max = false;

constexpr uint32_t probe_failure_code = 0xE0C0FFEEu;

[[maybe_unused]] [[noreturn]] void fail_here()
{
#ifdef _WIN32
    RaiseException(probe_failure_code, EXCEPTION_NONCONTINUABLE, 0, nullptr);
    __builtin_unreachable();
#else
    // Outside Windows a library's failure is a C++ exception; this one
    // carries a code of its own, as a structured exception would.
    throw dovrel::failure(probe_failure_code);
#endif
}

} // namespace

// Forget the record and any fault; forward to these functions from now on.
PROBE_EXPORT void ProbeReset(dovrel_str_vix_to_float_fn value, dovrel_str_to_str_vix_fn normalise)
{
    real_value = value;
    real_normalise = normalise;
    handed_texts.clear();
    handed_max_lengths.clear();
    value_calls = 0;
    failing_value_call = 0;
    fill_to_max = false;
}

// The n-th call of StrVixToFloat from now on (counted from 1) fails.
PROBE_EXPORT void ProbeFailAtValueCall(int n)
{
    value_calls = 0;
    failing_value_call = n;
}

// StrToStrVix fills the whole length it is allowed with "0" and accepts.
PROBE_EXPORT void ProbeFillToMax(int on) { fill_to_max = on != 0; }

PROBE_EXPORT int ProbeHandedCount() { return static_cast<int>(handed_texts.size()); }
PROBE_EXPORT const char16_t *ProbeHandedText(int i) { return handed_texts.at(i).c_str(); }
PROBE_EXPORT int32_t ProbeHandedMaxLength(int i) { return handed_max_lengths.at(i); }

#ifndef PROBE_WITHOUT_STR_VIX_TO_FLOAT
PROBE_EXPORT double DOVREL_CALL StrVixToFloat(const dovrel_char *text)
{
    if (++value_calls == failing_value_call) fail_here();
    return real_value(text);
}
#endif

#ifndef PROBE_WITHOUT_STR_TO_STR_VIX
PROBE_EXPORT uint8_t DOVREL_CALL StrToStrVix(dovrel_char *text, int32_t max_length)
{
    handed_texts.emplace_back(text);
    handed_max_lengths.push_back(max_length);
    if (fill_to_max) {
        for (int32_t i = 0; i < max_length; ++i) text[i] = u'0';
        text[max_length] = u'\0';
        return 0;
    }
    return real_normalise(text, max_length);
}
#endif
