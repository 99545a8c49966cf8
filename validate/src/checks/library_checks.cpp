// The library as a host loads it: its exports, its imports, and loading
// and unloading it again and again.
#include <string>

#include "../imported_libraries.h"
#include "../process_figures.h"
#include "host_support.h"
#include "operations.h"
#include "hostkit/bitmap_pixels.h"
#include "hostkit/module_table.h"
#include "hostkit/session.h"

namespace validate {
namespace {

RegisterCheck exports("library.exports",
                      "the " + std::to_string(DOVREL_EXPORT_COUNT) +
                          " exports, found by their undecorated names",
                      [](Context &context) {
                          hostkit::Library library(context.module_path());
                          require(library.loaded(), library.error());
                          hostkit::ModuleExports found;
                          const std::vector<std::string> missing = found.resolve(library);
                          require(missing.empty(), hostkit::describe_missing(missing));
                      },
                      needs_module);

RegisterCheck imports("library.imports",
                      "imports only system libraries (the system folder on Windows, the C and "
                      "C++ run-time elsewhere)",
                      [](Context &context) {
                          std::string error;
                          const auto names = imported_libraries(context.module_path(), error);
                          require(names.has_value(), error);
                          std::string others;
                          for (const std::string &name : *names)
                              if (!is_system_library(name)) others += (others.empty() ? "" : ", ") + name;
                          require(others.empty(), "imports " + others);
                      },
                      needs_module);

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
    m.PElectro(nullptr, window.handle(), 9, table.variable());
    dovrel_char text[128] = {};
    m.GetCompo(text, 100, 9, 0);
    dovrel_bitmap picture = nullptr;
    m.ImagCompo(0, &picture, 0);
    m.SupImage(&picture);
}

RegisterCheck cycles("library.load-cycles",
                     "100 load and unload cycles leave no handles and no private memory behind "
                     "(tolerance: 2 handles, 2 MiB)",
                     [](Context &context) {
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
                     });

RegisterCheck normal_calls(
    "library.normal-calls",
    "200 rounds of normal calls of every export leave no handles and no private memory behind "
    "(tolerance: 2 handles, 2 MiB)",
    [](Context &context) {
        hostkit::ErrorWindow window;
        window.set_keep_log(false);
        context.register_host(window);
        const std::vector<Operation> ops = family_operations(context, window, 9);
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
    });

} // namespace
} // namespace validate
