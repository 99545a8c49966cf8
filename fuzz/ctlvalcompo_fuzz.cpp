// CtlValCompo with random value lists, variants, capacities and language
// codes, against the real unitconv. Input: variant, language, capacity
// mode and a 32-bit capacity, then the list as UTF-8.
//
// What must hold: nothing is written outside the capacity + 1 units; a
// list that is not written back (capacity below 1, too few items) stays as
// it was; a corrected list that fits holds only accepted values, keeps
// the items the variant does not use, and is a fixed point of a second
// call; a list that does not fit is the corrected list cut by the
// capacity rules.
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"

namespace {

using fuzz::Guarded;

using hostkit::list_items;

auto str_to_str_vix()
{
    return fuzz::conversion().StrToStrVix;
}
auto str_vix_to_float()
{
    return fuzz::conversion().StrVixToFloat;
}

// True when the library accepts `item` and gives back exactly `item` as
// its normalised form; `value` receives its value.
bool normalised(const std::u16string &item, double &value)
{
    std::vector<char16_t> scratch(5001, u'\0');
    std::copy(item.begin(), item.end(), scratch.begin());
    if (str_to_str_vix()(scratch.data(), 5000) != 0) return false;
    value = str_vix_to_float()(item.c_str());
    return std::u16string(scratch.data()) == item;
}

bool is_series_name(std::u16string_view name)
{
    for (std::u16string_view known : {u"E3", u"E6", u"E12", u"E24", u"E48", u"E96", u"E192"})
        if (name == known) return true;
    return false;
}

// Runs CtlValCompo on `list` in a buffer of capacity + 1 units (at least
// one unit) between guards, as a host holding `list` in that buffer.
struct Run {
    Guarded<char16_t> buffer;
    std::vector<char16_t> before;
};

Run run(const std::u16string &list, int32_t capacity, int32_t variant, uint16_t language)
{
    const size_t units = capacity > 0 ? static_cast<size_t>(capacity) + 1 : 1;
    Run r{Guarded<char16_t>(units, fuzz::sentinel), {}};
    // The list's units up to the buffer's end; a list longer than the
    // capacity has no terminator within it.
    const size_t copied = std::min(list.size(), units);
    std::copy_n(list.begin(), copied, r.buffer.data());
    if (copied < units) r.buffer[copied] = u'\0';
    r.before.assign(r.buffer.data(), r.buffer.data() + units);
    CtlValCompo(r.buffer.data(), capacity, variant, language);
    FUZZ_CHECK(r.buffer.guards_intact());
    return r;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::Window window;
    static const bool registered = (fuzz::register_with_unitconv(window), true);
    (void)registered;
    window.clear();

    fuzz::Input input(data, size);
    const int32_t variant = static_cast<int8_t>(input.byte());
    const uint16_t language = input.byte();
    const uint8_t mode = input.byte();
    const int32_t raw = input.i32();
    const std::u16string list = input.rest_as_text();
    if (list.size() > 20000) return 0;

    const auto length = static_cast<int32_t>(list.size());
    int32_t capacity;
    if (mode & 1)
        capacity = raw <= 0 ? raw : raw % (length + 64); // anything, often cutting the list
    else
        capacity = length + 1 + (raw & 63); // room for the list as given

    Run r = run(list, capacity, variant, language);
    FUZZ_CHECK(window.texts().empty()); // the library is there: nothing to report

    // The items that the module reads: the first `capacity` units up to a
    // terminator.
    const size_t read = capacity > 0 ? std::min<size_t>(static_cast<size_t>(capacity), list.size())
                                     : 0;
    std::u16string_view visible(list.data(), read);
    visible = visible.substr(0, visible.find(u'\0'));
    const std::vector<std::u16string> items = list_items(visible);
    const size_t used = variant == 2 ? 4 : 3;

    const std::vector<char16_t> after(r.buffer.data(), r.buffer.data() + r.before.size());
    if (items.size() < used) {
        FUZZ_CHECK(after == r.before);
        return 0;
    }

    const std::u16string out = r.buffer.text();
    FUZZ_CHECK(out.size() <= static_cast<size_t>(capacity));
    // Behind the corrected list and its zero the buffer keeps what it held.
    FUZZ_CHECK(std::equal(after.begin() + out.size() + 1, after.end(),
                          r.before.begin() + out.size() + 1));

    if (out.size() < static_cast<size_t>(capacity)) {
        // Nothing was cut: every item is there with its ";".
        FUZZ_CHECK(!out.empty() && out.back() == u';');
        const std::vector<std::u16string> corrected = list_items(out);
        FUZZ_CHECK(corrected.size() == items.size());
        double capacitance = 0, voltage = 0;
        FUZZ_CHECK(normalised(corrected[0], capacitance) && capacitance > 0);
        FUZZ_CHECK(normalised(corrected[1], voltage) && voltage >= 0);
        FUZZ_CHECK(corrected[2].empty() || is_series_name(corrected[2]));
        // Above one farad there is no series; below it the series is
        // emptied only by the user. Exactly one farad with a series is a
        // capacitance just below it, rounded up to the decade top.
        if (capacitance > 1) FUZZ_CHECK(corrected[2].empty());
        else if (capacitance < 1 && corrected[2].empty()) FUZZ_CHECK(items[2].empty());
        if (variant == 2) FUZZ_CHECK(corrected[3] == items[3] || corrected[3] == u"50");
        for (size_t i = used; i < items.size(); ++i) FUZZ_CHECK(corrected[i] == items[i]);

        // A corrected list is corrected already, except that a capacitance
        // rounded up to one farad loses its series the next time.
        std::u16string expected = out;
        if (capacitance == 1 && !corrected[2].empty()) {
            expected.clear();
            for (size_t i = 0; i < corrected.size(); ++i)
                expected += (i == 2 ? u"" : corrected[i]) + u";";
        }
        Run again = run(out, capacity, variant, language);
        FUZZ_CHECK(again.buffer.text() == expected);
    } else {
        // Cut: the first item with its ";" to capacity - 1 characters, the
        // whole to capacity characters, of the list that a buffer with room
        // enough gets back.
        std::u16string whole(visible);
        // Only items 0 to 3 change, each to at most 24 characters.
        const int32_t roomy = static_cast<int32_t>(whole.size()) + 128;
        Run uncut = run(whole, roomy, variant, language);
        const std::u16string full = uncut.buffer.text();
        FUZZ_CHECK(full.size() < static_cast<size_t>(roomy));
        const size_t first = full.find(u';') + 1;
        const auto limit = static_cast<size_t>(capacity);
        std::u16string expected = full.substr(0, std::min(first, limit - 1));
        expected += full.substr(first);
        FUZZ_CHECK(out == expected.substr(0, limit));
    }
    return 0;
}
