// PElectro with random module tables. Input: a flags byte (null table
// variable, null host window), the language code, the entry count, then
// per entry a name choice and a handle choice (and 17 name units when the
// name is random).
//
// What must hold: the walk reports text 1 exactly when a null handle comes
// before the first entry named "unitconv.dll" (A-Z lowered), and then only
// once; the library found is that entry's handle; without a match the
// library stays as it was. The library in use is seen through CtlValCompo
// (text 3 when StrToStrVix cannot be found) and the language code through
// TypeCompoVisual's unit text.
#include <dlfcn.h>

#include <cmath>
#include <string>
#include <vector>

#include "fuzz_host.h"

namespace {

const void *other_module()
{
    static void *program = dlopen(nullptr, RTLD_NOW); // exports no conversion function
    return program;
}

// The names that matter, and near misses.
const std::u16string_view names[] = {
    hostkit::conversion_entry_name(), u"UNITCONV.DLL", u"UnitConv.Dll", u"unitconv.dll ", u" unitconv.dll",
    u"unitconv.dl",  u"kernel32.dll", u"C:\\unitconv.dll", u"",          u"ＵＮＩＴＣＯＮＶ.dll",
};

bool names_library(const dovrel_module_entry &entry)
{
    std::u16string name;
    for (size_t i = 0; i < 17 && entry.EntryName[i] != 0; ++i) {
        char16_t unit = entry.EntryName[i];
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
        name += unit;
    }
    return name == hostkit::conversion_entry_name();
}

// The unit text that TypeCompoVisual writes for a language code.
std::u16string_view unit_text(uint16_t language)
{
    switch (language) {
    case 1: return u"واو";
    case 4: return u"F類";
    case 17: return u"Fの";
    case 57: return u"एफ";
    default: return u"F";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static fuzz::Window window;
    // The module starts with no library.
    static const void *library = nullptr;

    fuzz::Input input(data, size);
    const uint8_t flags = input.byte();
    const uint16_t language = input.u16();
    const size_t count = input.byte() % 12;

    std::vector<dovrel_module_entry> entries;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t name_choice = input.byte();
        const uint8_t handle_choice = input.byte() % 3;
        const void *handle = handle_choice == 0   ? nullptr
                             : handle_choice == 1 ? fuzz::unitconv()
                                                  : other_module();
        dovrel_module_entry entry =
            fuzz::module_entry(names[name_choice % std::size(names)], handle);
        if (name_choice >= 0xF0) // 17 units of the input, no terminator needed
            for (uint16_t &unit : entry.EntryName) unit = input.u16();
        entries.push_back(entry);
    }

    const bool null_table = flags & 1;
    const bool null_window = flags & 2;

    // What the walk must do; a null table variable reads no entry.
    bool reports = false;
    for (size_t i = 0; !null_table && i < entries.size(); ++i) {
        if (entries[i].EntryHandle == 0) {
            reports = true;
            break;
        }
        if (names_library(entries[i])) {
            library = reinterpret_cast<const void *>(entries[i].EntryHandle);
            break;
        }
    }

    fuzz::HostArray<dovrel_module_entry> table(entries);
    window.clear();
    PElectro(nullptr, null_window ? nullptr : window.handle(), language,
             null_table ? nullptr : table.variable());
    if (null_window) {
        FUZZ_CHECK(window.texts().empty());
        // The reports had nowhere to go; give the module the window again
        // without changing its library (a null table reads nothing).
        PElectro(nullptr, window.handle(), language, nullptr);
    } else {
        const size_t expected = reports ? 1 : 0;
        FUZZ_CHECK(window.texts().size() == expected);
        if (reports)
            FUZZ_CHECK(window.texts()[0] == u"0101;Dovrel.dll;Handle=0, error = 1");
    }

    // The language code stays as stored: TypeCompoVisual reads it when the
    // library can give it StrVixToFloat.
    if (library == fuzz::unitconv()) {
        dovrel_component component;
        std::memset(&component, 0, sizeof component);
        component.CompoVariant = 2;
        const char16_t position[] = u"50";
        std::copy_n(position, 3, component.ParamTexts[3]);
        dovrel_control control;
        std::memset(&control, 0xCC, sizeof control);
        window.clear();
        FUZZ_CHECK(TypeCompoVisual(&component, &control, 0) == 3);
        FUZZ_CHECK(window.texts().empty());
        FUZZ_CHECK(std::u16string_view(reinterpret_cast<const char16_t *>(control.ControlUnit)) ==
                   unit_text(language));
    }

    window.clear();
    char16_t list[16] = u"10µ;0;E24;";
    CtlValCompo(list, 10, 0, DOVREL_LANGUAGE_ENGLISH);
    FUZZ_CHECK(window.texts().size() == (library == fuzz::unitconv() ? 0u : 1u));
    if (library != fuzz::unitconv())
        FUZZ_CHECK(window.texts()[0] == u"0101;Dovrel.dll; StrToStrVix=NIL, error = 3");
    return 0;
}
