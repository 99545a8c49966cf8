// The host session: what it loads, the errors it gives with the system's
// reason, and that its registration reaches the module with the window
// and the conversion library it names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/session.h"

namespace {

using hostkit::Session;
using hostkit::SessionError;
using hostkit::SessionOptions;
using Kind = SessionError::Kind;

const std::string missing_file = hostkit::program_folder() + "no-such-library-here";

#ifdef _WIN32
const std::string not_found_reason = "(error 126)";
#else
const std::string not_found_reason = "No such file or directory";
#endif

std::u16string checked(const Session &session, std::u16string list)
{
    list.resize(list.size() + 64, u'\0');
    session.module().CtlValCompo(list.data(), 60, 0, DOVREL_LANGUAGE_ENGLISH);
    return list.c_str();
}

TEST(Session, FailsToOpenWithTheLibraryAndTheReason)
{
    struct Case {
        const char *what;
        SessionOptions options;
        Kind kind;
        std::vector<std::string> said;
    };
    SessionOptions no_module, module_lacks, no_conversion, conversion_lacks;
    no_module.module_path = missing_file;
    module_lacks.module_path = hostkit::default_conversion_path();
    no_conversion.conversion_path = missing_file;
    conversion_lacks.conversion_path = hostkit::default_module_path();
    const Case cases[] = {
        {"no module", no_module, Kind::module_not_loaded,
         {"cannot load the module " + missing_file + ": ", not_found_reason}},
        {"module lacks exports", module_lacks, Kind::module_incomplete,
         {"is not usable: missing exports PElectro, Identity, GetCompo"}},
        {"no conversion library", no_conversion, Kind::conversion_not_loaded,
         {"cannot load the conversion library " + missing_file + ": ", not_found_reason}},
        {"conversion library lacks functions", conversion_lacks, Kind::conversion_incomplete,
         {"is not usable: missing exports StrVixToFloat, StrToStrVix"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Session session(c.options);
            ADD_FAILURE() << "opened";
        } catch (const SessionError &e) {
            EXPECT_EQ(e.kind(), c.kind);
            for (const std::string &part : c.said)
                EXPECT_NE(std::string(e.what()).find(part), std::string::npos) << e.what();
        }
    }
}

TEST(Session, RegistersTheConversionLibraryUnderTheModulesEntryName)
{
    Session session;
    ASSERT_TRUE(session.has_conversion());
    ASSERT_NE(session.conversion().StrVixToFloat, nullptr);
    EXPECT_EQ(hostkit::conversion_entry_name(), u"unitconv.dll");

    const auto entries = session.module_table().entries();
    ASSERT_EQ(entries.size(), 1u);
    const std::u16string name(std::begin(entries[0].EntryName), std::begin(entries[0].EntryName) + 12);
    EXPECT_EQ(name, u"unitconv.dll");
    EXPECT_EQ(entries[0].EntryName[12], 0);
    EXPECT_EQ(entries[0].EntryHandle,
              reinterpret_cast<uint64_t>(session.conversion_library().handle()));

    // Registered as it opened: a value list is checked through the library
    // without a report.
    EXPECT_EQ(checked(session, u"4.7µ;50;E12;"), u"4.7µ;50;E12;");
    EXPECT_TRUE(session.window().texts().empty());
    EXPECT_EQ(session.language(), DOVREL_LANGUAGE_ENGLISH);
    EXPECT_EQ(session.registered_window(), session.window().handle());
}

TEST(Session, OptionalConversionLibraryAndReregistration)
{
    // A conversion library that lacks both functions is still named in the
    // table, so that the module reports what it lacks.
    SessionOptions options;
    options.conversion_path = hostkit::default_module_path();
    options.conversion_required = false;
    Session lacking(options);
    EXPECT_FALSE(lacking.has_conversion());
    EXPECT_NE(lacking.conversion_error().find("missing exports StrVixToFloat"), std::string::npos);
    EXPECT_EQ(lacking.conversion().StrToStrVix, nullptr);
    checked(lacking, u"4.7µ;");
    EXPECT_EQ(lacking.window().texts(),
              std::vector<std::u16string>{u"0101;Dovrel.dll; StrToStrVix=NIL, error = 3"});

    // Registered again with another window, the reports go there.
    hostkit::ErrorWindow other;
    lacking.register_host(12, other.handle());
    checked(lacking, u"4.7µ;");
    EXPECT_EQ(other.texts().size(), 1u);
    EXPECT_EQ(lacking.window().texts().size(), 1u);
    EXPECT_EQ(lacking.language(), 12);

    // A missing library: no entry, and the session opens without a window.
    SessionOptions unregistered = SessionOptions::unregistered();
    unregistered.conversion_path = missing_file;
    unregistered.conversion_required = false;
    Session without(unregistered);
    EXPECT_FALSE(without.has_conversion());
    EXPECT_NE(without.conversion_error().find(not_found_reason), std::string::npos);
    EXPECT_TRUE(without.module_table().entries().empty());
    EXPECT_FALSE(without.has_window());
    EXPECT_THROW(without.window(), std::logic_error);

    // A table of the caller's: an entry with a null handle before the
    // library's ends the search with error 1.
    hostkit::ModuleTable table;
    table.add(u"kernel32.dll", 0);
    Session good;
    good.add_conversion_entry(table);
    good.register_host(DOVREL_LANGUAGE_ENGLISH, good.window().handle(), table);
    EXPECT_EQ(good.window().texts(), std::vector<std::u16string>{u"0101;Dovrel.dll;Handle=0, error = 1"});
}

} // namespace
