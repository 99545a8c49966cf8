// dovrel/loader.h against the built libraries: what it loads, what it
// reports missing, and the module table it builds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "dovrel/loader.h"

namespace {

#ifdef _WIN32
const std::string suffix = ".dll";
#else
const std::string suffix = ".so";
#endif
std::string file(const std::string &name) { return "./" + name + suffix; }

struct MissingCase {
    const char *what;
    std::string module, unitconv; // empty unitconv: beside the module
    int result;
    std::string missing;
};

TEST(Loader, SaysWhatIsMissingAndKeepsNothingLoaded)
{
    const MissingCase cases[] = {
        {"no module file", file("no-such-module"), "", DOVREL_LOAD_NO_MODULE,
         file("no-such-module")},
        {"no conversion library", file("Dovrel"), file("no-such-unitconv"),
         DOVREL_LOAD_NO_UNITCONV, file("no-such-unitconv")},
        {"conversion library looked for beside the module", "loader-test/Dovrel" + suffix, "",
         DOVREL_LOAD_NO_UNITCONV, "loader-test/unitconv" + suffix},
        {"not the module", file("unitconv"), file("unitconv"), DOVREL_LOAD_MISSING_EXPORT,
         "PElectro"},
        {"conversion library without StrVixToFloat", file("Dovrel"), file("probe_without_value"),
         DOVREL_LOAD_MISSING_EXPORT, "StrVixToFloat"},
        {"conversion library without StrToStrVix", file("Dovrel"),
         file("probe_without_normalise"), DOVREL_LOAD_MISSING_EXPORT, "StrToStrVix"},
    };
    for (const MissingCase &c : cases) {
        SCOPED_TRACE(c.what);
        dovrel_api api;
        EXPECT_EQ(dovrel_load_with(c.module.c_str(), c.unitconv.empty() ? nullptr : c.unitconv.c_str(),
                                   &api),
                  c.result);
        EXPECT_EQ(std::string(api.missing), c.missing);
        EXPECT_EQ(api.module, nullptr);
        EXPECT_EQ(api.unitconv, nullptr);
    }
}

// The system's words for a file that does not load: the path, then what
// dlerror or FormatMessage says (with GetLastError's number on Windows,
// where the wording is the system's own); for an export, which one is
// missing.
bool says(const std::string &reason, const std::string &start, const std::string &end)
{
    return reason.size() >= start.size() + end.size() && reason.rfind(start, 0) == 0 &&
           reason.compare(reason.size() - end.size(), end.size(), end) == 0;
}

TEST(Loader, GivesTheSystemsReason)
{
#ifdef _WIN32
    const std::string not_found = " (error 126)", not_a_library = " (error 193)";
#else
    const std::string not_found = "cannot open shared object file: No such file or directory",
                      not_a_library = "invalid ELF header";
#endif
    const std::string text_file = "./CTestTestfile.cmake";
    const struct {
        const char *what;
        std::string module, unitconv;
        std::string start, end; // of the reason; the same for an exact one
    } cases[] = {
        {"no module file", file("no-such-module"), "", file("no-such-module") + ": ", not_found},
        {"no conversion library", file("Dovrel"), file("no-such-unitconv"),
         file("no-such-unitconv") + ": ", not_found},
        {"a file that is no library", text_file, "", text_file + ": ", not_a_library},
        {"not the module", file("unitconv"), file("unitconv"), "missing export PElectro", ""},
        {"conversion library without StrToStrVix", file("Dovrel"),
         file("probe_without_normalise"), "missing export StrToStrVix", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dovrel_api api;
        EXPECT_NE(dovrel_load_with(c.module.c_str(), c.unitconv.empty() ? nullptr : c.unitconv.c_str(),
                                   &api),
                  DOVREL_LOAD_OK);
        if (c.end.empty())
            EXPECT_EQ(std::string(api.reason), c.start);
        else
            EXPECT_TRUE(says(api.reason, c.start, c.end)) << api.reason;
    }
}

// dovrel_load builds the table; afterwards any number of threads take it
// at once without writing the struct (a data race under TSan otherwise).
// A copy of the struct gets a table of its own.
TEST(Loader, ModuleTableIsReadOnlyAfterLoading)
{
    dovrel_api api;
    ASSERT_EQ(dovrel_load(file("Dovrel").c_str(), &api), DOVREL_LOAD_OK) << api.reason;
    EXPECT_EQ(api.table, &api.table_block.entry);

    std::vector<std::thread> threads;
    std::vector<dovrel_module_entry **> taken(4, nullptr);
    for (size_t i = 0; i < taken.size(); ++i)
        threads.emplace_back([&, i] { taken[i] = dovrel_module_table(&api); });
    for (std::thread &thread : threads) thread.join();
    for (dovrel_module_entry **table : taken) EXPECT_EQ(table, &api.table);

    dovrel_api copy;
    std::memcpy(&copy, &api, sizeof copy);
    EXPECT_EQ(*dovrel_module_table(&copy), &copy.table_block.entry);
    EXPECT_EQ(*dovrel_module_table(&api), &api.table_block.entry);
    dovrel_unload(&api);
}

TEST(Loader, LoadsBothLibrariesAndBuildsTheModuleTable)
{
    dovrel_api api;
    ASSERT_EQ(dovrel_load(file("Dovrel").c_str(), &api), DOVREL_LOAD_OK) << api.missing;
    EXPECT_NE(api.module, nullptr);
    EXPECT_NE(api.unitconv, nullptr);
    EXPECT_EQ(api.GetTypOp(), 2);

    // One entry, named "unitconv.dll" on every platform, with the handle.
    dovrel_module_entry **table = dovrel_module_table(&api);
    const unsigned char *entry0 = reinterpret_cast<const unsigned char *>(*table);
    int64_t count = 0;
    int32_t references = 0;
    std::memcpy(&count, entry0 - DOVREL_ARRAY_COUNT_OFFSET, 8);
    std::memcpy(&references, entry0 - DOVREL_ARRAY_REFCOUNT_OFFSET, 4);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(references, 1);
    const std::u16string name(reinterpret_cast<const char16_t *>((*table)->EntryName));
    EXPECT_EQ(name, u"unitconv.dll");
    EXPECT_EQ((*table)->EntryHandle, reinterpret_cast<uintptr_t>(api.unitconv));

    // Registered with that table, the module converts through unitconv.
    api.PElectro(nullptr, nullptr, DOVREL_LANGUAGE_ENGLISH, table);
    char16_t list[32] = u"4.8\u00B5;50;E12;";
    api.CtlValCompo(reinterpret_cast<dovrel_char *>(list), 31, 1, DOVREL_LANGUAGE_ENGLISH);
    EXPECT_EQ(std::u16string(list), u"4.7\u00B5;50;E12;");
    EXPECT_EQ(api.StrVixToFloat(reinterpret_cast<const dovrel_char *>(u"47")), 47.0);
#ifndef _WIN32
    EXPECT_NE(api.set_failure_handler, nullptr);
#endif

    dovrel_unload(&api);
    EXPECT_EQ(api.module, nullptr);
    EXPECT_EQ(api.PElectro, nullptr);
}

} // namespace
