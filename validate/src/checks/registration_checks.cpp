// Registration: how PElectro walks the host's module table.
#include "../process_figures.h"
#include "host_support.h"
#include "hostkit/guard_page.h"
#include "hostkit/module_table.h"

namespace validate {
namespace {

// Whether the module has the conversion library now: a value check of the
// defaults reports a missing library function, and only then.
bool library_found(Context &context, hostkit::ErrorWindow &window)
{
    window.clear();
    const Variant &variant = context.family().variants.front();
    checked_list(context, variant.default_list(), 0);
    return window.texts().empty();
}

void walk(Context &context, hostkit::ErrorWindow &window, hostkit::ModuleTable &table)
{
    window.clear();
    context.module().PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
}

void check_table_walk(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    const auto library = reinterpret_cast<uint64_t>(context.conversion_library().handle());
    hostkit::ErrorWindow window;
    context.family();

    // No table: the window is stored and nothing is found.
    window.clear();
    m.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, nullptr);
    require(window.texts().empty(), "a null module table was reported");
    require(!library_found(context, window),
            "the conversion library is known before any table named it");

    // Names that are not the library's name.
    for (const std::u16string_view name :
         {std::u16string_view(u"unitconv.dll "), std::u16string_view(u"x\\unitconv.dll"),
          std::u16string_view(u"UN\u0130TCONV.DLL"), std::u16string_view(u"unitconv.dl"),
          std::u16string_view(u"\uFF55nitconv.dll")}) {
        hostkit::ModuleTable table;
        table.add(name, library);
        walk(context, window, table);
        require(window.texts().empty(), "the table entry " + quoted(name) + " was reported");
        require(!library_found(context, window), "the entry " + quoted(name) +
                                                     " was taken for the conversion library");
    }

    // A null handle before the library ends the walk with one report.
    {
        hostkit::ModuleTable table;
        table.add(u"other.dll", 0).add(u"unitconv.dll", library);
        walk(context, window, table);
        require(window.texts().size() == 1,
                "a null handle before the library gave " + std::to_string(window.texts().size()) +
                    " reports, not 1");
        require(!library_found(context, window),
                "the library was found after an entry with a null handle");
    }

    // The library in capital letters, behind another entry, and the
    // table's last two entries in an inaccessible page.
    {
        hostkit::BytesBeforeGuardPage block(DOVREL_ARRAY_HEADER_BYTES + 4 + 2 * sizeof(dovrel_module_entry));
        auto *entries = reinterpret_cast<dovrel_module_entry *>(block.data() + 16);
        entries[0] = hostkit::module_entry(u"KERNEL32.DLL", uint64_t{0x1000});
        entries[1] = hostkit::module_entry(u"UNITCONV.DLL", library);
        hostkit::write_array_header(entries, 4);
        dovrel_module_entry *variable = entries;
        window.clear();
        m.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, &variable);
        require(window.texts().empty(), "a table that names the library was reported");
        require(library_found(context, window), "\"UNITCONV.DLL\" was not taken for the library");
    }

    // A later table without the library keeps the one found.
    {
        hostkit::ModuleTable table;
        table.add(u"other.dll", uint64_t{0x2000});
        walk(context, window, table);
        require(library_found(context, window), "a table without the library lost the one found");
    }
    require(window.faults().empty(), faults_of(window));
}
RegisterCheck table_walk_check(Area::registration, "table-walk", check_table_walk,
                               "the module table walk: letter case A-Z ignored and nothing else, a null handle before the "
                               "library reported once, entries after the match never read (an inaccessible page)");

} // namespace
} // namespace validate
