// PElectro: the host registers its windows and language, and the module
// finds the value-conversion library in the host's module table.
#include <array>
#include <cstdint>

#include "dovrel/dovrel.h"
#include "frame/error_report.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "records/host_array.h"
#include "records/records.h"

namespace dovrel {
namespace {

constexpr std::u16string_view conversion_library_name = u"unitconv.dll";

// The entry's name, at most 17 units, with A-Z lowered and nothing else
// changed, compared with case against the library's name.
bool names_conversion_library(const dovrel_module_entry *entry)
{
    std::array<char16_t, records::module_entry::name_units> name{};
    size_t length = 0;
    for (; length < name.size(); ++length) {
        char16_t unit = records::module_entry::name_unit(entry, length);
        if (unit == u'\0') break;
        if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit - u'A' + u'a');
        name[length] = unit;
    }
    return std::u16string_view(name.data(), length) == conversion_library_name;
}

// The application window is kept only as the owner of windows that the
// module might create; it creates none.
dovrel_window application_window = nullptr;

} // namespace
} // namespace dovrel

extern "C" DOVREL_API void DOVREL_CALL PElectro(dovrel_window app_window, dovrel_window host_window,
                                                uint16_t language,
                                                dovrel_module_entry **module_table)
{
    using namespace dovrel;
    guarded([&] {
        ModuleLock lock;
        application_window = app_window;
        state::set_host_window(host_window);
        state::set_language(language);

        // The walk's index is 32-bit signed, as the host's own is: a table
        // that it could not reach the end of fails before any entry is read.
        const int64_t count = records::count(module_table);
        if (count > int64_t{INT32_MAX} + 1) fail_range();
        for (int64_t index = 0; index < count; ++index) {
            const dovrel_module_entry *entry = records::checked_element(module_table, index);
            const uint64_t handle = records::module_entry::handle(entry);
            if (handle == 0) {
                report_error(ErrorText::NullHandle);
                return;
            }
            if (names_conversion_library(entry)) {
                state::set_conversion_library(reinterpret_cast<dovrel_module>(handle));
                return;
            }
        }
    });
}
