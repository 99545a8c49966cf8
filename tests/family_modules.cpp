/*
 * Loads a module the first time its stem is asked for, resolves its exports and keeps both until
 * the program ends, so later calls with that stem share one table.
 */
#include "family_modules.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "hostkit/library.h"

namespace dovrel::test {

const hostkit::ModuleExports &family_module(const std::string &stem)
{
    struct Loaded {
        hostkit::Library library;
        hostkit::ModuleExports exports;
    };
    static std::map<std::string, std::unique_ptr<Loaded>> modules;
    std::unique_ptr<Loaded> &module = modules[stem];
    if (!module) {
        module = std::make_unique<Loaded>();
        module->library =
            hostkit::Library(hostkit::program_folder() + hostkit::library_file(stem));
        // ASSERT_TRUE needs a function returning void, so EXPECT_TRUE reports here.
        EXPECT_TRUE(module->library.loaded()) << module->library.error();
        EXPECT_TRUE(module->exports.resolve(module->library).empty()) << stem;
    }
    return module->exports;
}

} // namespace dovrel::test
