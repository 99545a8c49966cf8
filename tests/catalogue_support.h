// What the catalogue tests share: the conversion probe (a recording
// stand-in for the value-conversion library), a run of CtlValCompo on a
// guarded buffer, the current language as TypeCompoVisual shows it, and
// the switch to a locale with a "," separator.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/library.h"
#include "support/host_fixture.h"
#include "support/locale_switch.h"

namespace dovrel::test {

// One build of tests/conversion_probe.cpp beside the test program:
// "conversion_probe" has both functions, "probe_without_normalise" lacks
// StrToStrVix and "probe_without_value" lacks StrVixToFloat.
class Probe {
public:
    explicit Probe(const char *name);
    bool loaded() const { return handle_ != nullptr; }

    // Registers the probe as "unitconv.dll" and starts a fresh record.
    void register_with(const ErrorWindow &window, uint16_t language = DOVREL_LANGUAGE_ENGLISH);
    void fail_at_value_call(int n);
    void fill_to_max(bool on);
    // The texts handed to StrToStrVix since registration, and the maximum
    // length passed with each.
    std::vector<std::u16string> handed_texts() const;
    std::vector<int32_t> handed_max_lengths() const;

private:
    void *find(const char *function) const;
    const hostkit::Library *library_;
    dovrel_module handle_ = nullptr;
};

// What the value-conversion library makes of a text: its normalised form,
// or nothing when it refuses it.
std::optional<std::u16string> normalised(std::u16string_view text);

// CtlValCompo on a buffer of capacity + 1 units (at least the list's
// length + 1) filled with "#" behind the list; checks that nothing was
// written past capacity + 1 units and returns the text in the buffer.
std::u16string check_list(std::u16string_view list, int32_t variant, int32_t capacity = 200,
                          uint16_t language = DOVREL_LANGUAGE_ENGLISH);

// The unit text that TypeCompoVisual writes, which follows the current
// language code. Needs a library with StrVixToFloat registered.
std::u16string unit_text_of_current_language();

} // namespace dovrel::test
