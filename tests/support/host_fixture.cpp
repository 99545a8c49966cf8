#include "support/host_fixture.h"

#include "hostkit/lock_probe.h"

namespace dovrel::test {

hostkit::Session &session()
{
    // The module and the conversion library beside the test program; the
    // tests register with windows of their own.
    static hostkit::Session opened(hostkit::SessionOptions::unregistered());
    return opened;
}

const hostkit::Library &unitconv_library() { return session().conversion_library(); }

dovrel_module unitconv_module() { return unitconv_library().handle(); }

const hostkit::ConversionExports &unitconv_exports() { return session().conversion(); }

void register_host(const ErrorWindow &window, uint16_t language, bool with_unitconv)
{
    // Another library before the conversion library: the module must look
    // past the first entry.
    ModuleTable table;
    if (with_unitconv) session().add_conversion_entry(table.add(u"kernel32.dll", 0x1000));
    session().register_host(language, window.handle(), table);
}

std::u16string current_language_unit()
{
    const dovrel_component component =
        make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", u"50"});
    dovrel_control control{};
    TypeCompoVisual(&component, &control, 0);
    return std::u16string(reinterpret_cast<const char16_t *>(control.ControlUnit));
}

bool lock_is_free(std::chrono::milliseconds wait) { return hostkit::lock_is_free(&GetCompo, wait); }

} // namespace dovrel::test
