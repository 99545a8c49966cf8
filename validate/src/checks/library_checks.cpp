// The library as a host loads it: its exports, its imports, and loading
// and unloading it again and again.
#include <string>

#include "../heap_account.h"
#include "../imported_libraries.h"
#include "../process_figures.h"
#include "host_support.h"
#include "operations.h"
#include "simulation_support.h"
#include "hostkit/bitmap_pixels.h"
#include "hostkit/module_table.h"
#include "hostkit/session.h"

namespace validate {
namespace {

void check_exports(Context &context)
{
    hostkit::Library library(context.module_path());
    require(library.loaded(), library.error());
    hostkit::ModuleExports found;
    const std::vector<std::string> missing = found.resolve(library);
    require(missing.empty(), hostkit::describe_missing(missing));
}
// (Defined before the check, which keeps its address.)
const std::string exports_description =
    "the " + std::to_string(DOVREL_EXPORT_COUNT) + " exports, found by their undecorated names";
RegisterCheck exports_check(Area::library, "exports", check_exports, exports_description.c_str(),
                            needs_module);

void check_imports(Context &context)
{
    std::string error;
    const auto names = imported_libraries(context.module_path(), error);
    require(names.has_value(), error);
    std::string others;
    for (const std::string &name : *names)
        if (!is_system_library(name)) others += (others.empty() ? "" : ", ") + name;
    require(others.empty(), "imports " + others);
}
RegisterCheck imports_check(Area::library, "imports", check_imports,
                            "imports only system libraries (the system folder on Windows, the C and "
                            "C++ run-time elsewhere)", needs_module);

// One cycle of a host's life with the module: open a session (load and
// register), ask for a text and a picture, close it (unload).
void life_cycle(Context &context, const hostkit::ErrorWindow &window)
{
    hostkit::SessionOptions open;
    open.module_path = context.module_path();
    open.conversion_path = context.conversion_path();
    open.make_window = false;
    open.language.reset();
    const hostkit::Session session(open);
    const hostkit::ModuleExports &m = session.module();
    hostkit::ModuleTable table = session.module_table();
    m.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    dovrel_char text[128] = {};
    m.GetCompo(text, 100, DOVREL_LANGUAGE_ENGLISH, 0);
    dovrel_bitmap picture = nullptr;
    m.ImagCompo(0, &picture, 0);
    m.SupImage(&picture);
}

void check_cycles(Context &context)
{
    context.family(); // learned now, while loaded
    context.conversion_library();
    context.unload();
    hostkit::ErrorWindow window;
    for (int i = 0; i < 10; ++i) life_cycle(context, window);
    const ProcessFigures before = process_figures();
    for (int i = 0; i < 100; ++i) life_cycle(context, window);
    const ProcessFigures after = process_figures();
    const int64_t handles = after.handles - before.handles;
    const int64_t bytes = after.private_bytes - before.private_bytes;
    require(handles <= 2, std::to_string(handles) + " more handles after 100 cycles");
    if (memory_figures_meaningful())
        require(bytes <= 2 * 1024 * 1024,
                std::to_string(bytes / 1024) + " KiB more private memory after 100 cycles");
    require(window.faults().empty(), faults_of(window));
}
RegisterCheck cycles_check(Area::library, "load-cycles", check_cycles,
                           "100 load and unload cycles leave no handles and no private memory behind "
                           "(tolerance: 2 handles, 2 MiB)");

void check_normal_calls(Context &context)
{
    hostkit::ErrorWindow window;
    window.set_keep_log(false);
    context.register_host(window);
    const std::vector<Operation> ops = family_operations(context, window, DOVREL_LANGUAGE_ENGLISH);
    const auto rounds = [&](int count) {
        for (int round = 0; round < count; ++round)
            for (const Operation &op : ops) op.run();
        window.clear();
    };
    rounds(20);
    const ProcessFigures before = process_figures();
    rounds(200);
    const ProcessFigures after = process_figures();
    const int64_t handles = after.handles - before.handles;
    const int64_t bytes = after.private_bytes - before.private_bytes;
    require(handles <= 2, std::to_string(handles) + " more handles after " +
                              std::to_string(200 * ops.size()) + " normal calls");
    if (memory_figures_meaningful())
        require(bytes <= 2 * 1024 * 1024, std::to_string(bytes / 1024) + " KiB more private memory after " +
                                              std::to_string(200 * ops.size()) + " normal calls");
}
RegisterCheck normal_calls_check(Area::library, "normal-calls", check_normal_calls,
                                 "200 rounds of normal calls of every export leave no handles and no private memory behind "
                                 "(tolerance: 2 handles, 2 MiB)");

#ifndef _WIN32
// The host's window as the module sees it, with the host's code that it
// runs for a report marked as the host's: its blocks are not the module's.
struct HostWindow {
    explicit HostWindow(const hostkit::ErrorWindow &inner)
        : inner(static_cast<const dovrel_posix_window *>(inner.handle()))
    {
        window.send = [](void *context, uint32_t message, uintptr_t wparam, intptr_t lparam) {
            const HostCallback host;
            const dovrel_posix_window *to = static_cast<HostWindow *>(context)->inner;
            return to->send(to->context, message, wparam, lparam);
        };
        window.context = this;
    }
    dovrel_window handle() { return &window; }
    const dovrel_posix_window *inner;
    dovrel_posix_window window{};
};
#else
struct HostWindow {
    explicit HostWindow(const hostkit::ErrorWindow &inner) : inner(inner) {}
    dovrel_window handle() { return inner.handle(); }
    const hostkit::ErrorWindow &inner;
};
#endif

std::string blocks_text(const HeapBlocks &blocks, bool held)
{
    const int64_t count = held ? blocks.blocks : static_cast<int64_t>(blocks.taken);
    return std::to_string(count) + (count == 1 ? " heap block" : " heap blocks") +
           (held ? " of " + std::to_string(blocks.bytes) + " bytes in all" : "");
}

// Every normal call of every export, once warmed up, gives back each heap
// block it takes; a step on the normal path takes none at all.
void check_heap_blocks(Context &context)
{
    if (!heap_accounting_available()) throw CheckSkipped("a sanitizer's allocator cannot be counted");
    hostkit::ErrorWindow window;
    window.set_keep_log(false);
    HostWindow host(window);
    hostkit::ModuleTable table = context.session().module_table();
    context.conversion();
    context.module().PElectro(nullptr, host.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    const std::vector<Operation> ops = family_operations(context, window, DOVREL_LANGUAGE_ENGLISH);
    for (int round = 0; round < 3; ++round)
        for (const Operation &op : ops) op.run();
    for (const Operation &op : ops) {
        start_heap_accounting(context.conversion_path());
        op.run();
        const HeapBlocks left = stop_heap_accounting();
        require(left.blocks == 0, op.name + " left " + blocks_text(left, true) +
                                      " that the module took and did not give back");
    }
    for (const BuiltElement &built : build_elements(context)) {
        if (!evaluates(context, window, built.element)) continue;
        for (uint16_t mode = DOVREL_MODE_VOLTAGE; mode <= DOVREL_MODE_STATUS_ONLY; ++mode) {
            StepArrays warm(built.element, 5.0);
            warm.step(context, mode, 200);
            StepArrays arrays(built.element, 5.0);
            start_heap_accounting(context.conversion_path());
            const uint8_t result = arrays.step(context, mode, 200);
            const HeapBlocks took = stop_heap_accounting();
            require(result != 0 || took.taken == 0,
                    "CalCompo of variant " + std::to_string(built.variant) + " in mode " +
                        std::to_string(mode) + " at 5 V took " + blocks_text(took, false) +
                        " on its normal path, which allocates nothing");
        }
    }
}
RegisterCheck heap_blocks_check(Area::library, "heap-blocks", check_heap_blocks,
                                "each normal call of every export gives back every heap block the module took in it, "
                                "counted exactly (a block of any size is a leak), and CalCompo's normal path takes none", needs_conversion | needs_heap_accounting);

} // namespace
} // namespace validate
