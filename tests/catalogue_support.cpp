/*
 * Puts a recording probe between the module and the real conversion library, and runs single
 * exports for the catalogue tests. Registration first hands the probe the real functions, then
 * gives the module the probe's handle; from then on the tests steer the probe and read its record
 * through functions looked up by name. The normalising helper calls the real library directly, so
 * it leaves that record alone.
 */
#include "catalogue_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <map>

namespace dovrel::test {

namespace {

template <class F>
F real_function(const char *name)
{
    return unitconv_library().function<F>(name);
}

} // namespace

namespace {
// Each probe stays loaded until the program ends: the module keeps the
// handle of the last one registered, and a test's Probe goes out of scope.
const hostkit::Library &probe_library(const std::string &name)
{
    // Never deleted, so no destructor unloads the libraries at exit. Map entries keep their
    // address when others are added, which keeps each Probe's pointer valid.
    static auto *loaded = new std::map<std::string, hostkit::Library>;
    auto found = loaded->find(name);
    if (found == loaded->end())
        found = loaded->emplace(name, hostkit::Library(hostkit::program_folder() + hostkit::library_file(name))).first;
    return found->second;
}
} // namespace

// library_ is declared before handle_, so it is already set when the handle is read from it.
Probe::Probe(const char *name) : library_(&probe_library(name)), handle_(library_->handle()) {}

void *Probe::find(const char *function) const { return library_->find(function); }

void Probe::register_with(const ErrorWindow &window, uint16_t language)
{
    using Reset = void (*)(dovrel_str_vix_to_float_fn, dovrel_str_to_str_vix_fn);
    // The looked-up address is called unchecked, so a test has to make sure of loaded() first.
    reinterpret_cast<Reset>(find("ProbeReset"))(
        real_function<dovrel_str_vix_to_float_fn>("StrVixToFloat"),
        real_function<dovrel_str_to_str_vix_fn>("StrToStrVix"));
    ModuleTable table;
    table.add(conversion_entry_name(), reinterpret_cast<uint64_t>(handle_));
    PElectro(nullptr, window.handle(), language, table.variable());
}

void Probe::fail_at_value_call(int n) { reinterpret_cast<void (*)(int)>(find("ProbeFailAtValueCall"))(n); }

void Probe::fill_to_max(bool on) { reinterpret_cast<void (*)(int)>(find("ProbeFillToMax"))(on); }

std::vector<std::u16string> Probe::handed_texts() const
{
    const int count = reinterpret_cast<int (*)()>(find("ProbeHandedCount"))();
    const auto text = reinterpret_cast<const char16_t *(*)(int)>(find("ProbeHandedText"));
    std::vector<std::u16string> texts;
    for (int i = 0; i < count; ++i) texts.emplace_back(text(i));
    return texts;
}

// Uses the same count and order as handed_texts(), so entry i belongs to text i.
std::vector<int32_t> Probe::handed_max_lengths() const
{
    const int count = reinterpret_cast<int (*)()>(find("ProbeHandedCount"))();
    const auto max_length = reinterpret_cast<int32_t (*)(int)>(find("ProbeHandedMaxLength"));
    std::vector<int32_t> lengths;
    for (int i = 0; i < count; ++i) lengths.push_back(max_length(i));
    return lengths;
}

std::optional<std::u16string> normalised(std::u16string_view text)
{
    std::u16string buffer(text);
    // The conversion works in place, so the buffer gets room for 5000 units and a zero.
    buffer.resize(5000 + 1, u'\0');
    if (real_function<dovrel_str_to_str_vix_fn>("StrToStrVix")(buffer.data(), 5000) != 0)
        return std::nullopt;
    return std::u16string(buffer.c_str());
}

std::u16string check_list(std::u16string_view list, int32_t variant, int32_t capacity,
                          uint16_t language)
{
    const size_t room = std::max(list.size(), static_cast<size_t>(std::max(capacity, 0))) + 1;
    constexpr size_t guard = 8;
    std::u16string buffer(room + guard, u'#');
    list.copy(buffer.data(), list.size());
    buffer[list.size()] = u'\0';
    CtlValCompo(buffer.data(), capacity, variant, language);
    const size_t written_room = static_cast<size_t>(std::max(capacity, 0)) + 1;
    // The list's own units may lie past the capacity and are skipped: 10 units at capacity 4 give
    // a buffer of 19, checked from 11, not from 5.
    for (size_t i = std::max(written_room, list.size() + 1); i < buffer.size(); ++i)
        EXPECT_EQ(buffer[i], u'#') << "written at unit " << i;
    return buffer.c_str();
}

std::u16string unit_text_of_current_language()
{
    const dovrel_component component =
        make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", u"50"});
    dovrel_control control;
    // With all bytes zero, a unit text that was not written reads as empty.
    std::memset(&control, 0, sizeof control);
    TypeCompoVisual(&component, &control, 0);
    return std::u16string(reinterpret_cast<const char16_t *>(control.ControlUnit));
}

} // namespace dovrel::test
