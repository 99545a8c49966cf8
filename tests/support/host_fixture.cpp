#include "support/host_fixture.h"

#include "hostkit/lock_probe.h"

namespace dovrel::test {

const hostkit::Library &unitconv_library()
{
    static const hostkit::Library library(hostkit::program_folder() +
                                          hostkit::library_file("unitconv"));
    return library;
}

dovrel_module unitconv_module() { return unitconv_library().handle(); }

const hostkit::ConversionExports &unitconv_exports()
{
    static const hostkit::ConversionExports found = [] {
        hostkit::ConversionExports exports;
        exports.resolve(unitconv_library());
        return exports;
    }();
    return found;
}

void register_host(const ErrorWindow &window, uint16_t language, bool with_unitconv)
{
    ModuleTable table;
    if (with_unitconv) table.add(u"kernel32.dll", 0x1000)
            .add(u"unitconv.dll", reinterpret_cast<uint64_t>(unitconv_module()));
    PElectro(nullptr, window.handle(), language, table.variable());
}

bool lock_is_free(std::chrono::milliseconds wait) { return hostkit::lock_is_free(&GetCompo, wait); }

dovrel_component make_component(uint16_t variant, std::vector<std::u16string_view> slots, uint8_t fill)
{
    dovrel_component record;
    std::memset(&record, fill, sizeof record);
    record.CompoVariant = variant;
    for (size_t k = 0; k < slots.size() && k < DOVREL_PARAM_SLOTS; ++k) {
        std::memset(record.ParamTexts[k], 0, sizeof record.ParamTexts[k]);
        for (size_t i = 0; i < slots[k].size() && i < DOVREL_PARAM_SLOT_UNITS; ++i)
            record.ParamTexts[k][i] = slots[k][i];
    }
    return record;
}

} // namespace dovrel::test
