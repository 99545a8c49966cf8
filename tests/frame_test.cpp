// Registration, the error channel, identity and the failures at the
// module's boundary.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "catalogue_support.h"
#include "dovrel/dovrel.h"
#include "support/host_fixture.h"
#include "support/step_call.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

using namespace dovrel::test;

const char16_t *const null_handle_text = u"0101;Dovrel.dll;Handle=0, error = 1";

// Whether the registered conversion library is `unitconv_module()`: the
// catalogue check reports text 3 only when StrToStrVix cannot be found.
bool conversion_library_found(ErrorWindow &window)
{
    window.clear();
    char16_t list[32] = u"10µ;0;E24;";
    CtlValCompo(list, 31, 0, DOVREL_LANGUAGE_ENGLISH);
    const auto texts = window.texts();
    window.clear();
    return texts.empty();
}

class Registration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start every case without a conversion library.
        ModuleTable empty;
        PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, empty.variable());
        forget_library();
        window.clear();
    }
    // Registers a table whose only entry is a library with a null handle
    // first: the walk ends at once, leaving the handle as it was. There is
    // no other way to clear it, so the fixture loads a module without the
    // conversion functions and registers that one as "unitconv.dll".
    void forget_library()
    {
        ModuleTable table;
        table.add(conversion_entry_name(), reinterpret_cast<uint64_t>(non_conversion_module()));
        PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    }
    static dovrel_module non_conversion_module();

    uint64_t unitconv() { return reinterpret_cast<uint64_t>(unitconv_module()); }
    ErrorWindow window;
};

#ifdef _WIN32
dovrel_module Registration::non_conversion_module() { return GetModuleHandleW(L"kernel32.dll"); }
#else
dovrel_module Registration::non_conversion_module() { return dlopen(nullptr, RTLD_NOW); }
#endif

TEST_F(Registration, FindsTheLibraryByItsLowerCasedName)
{
    ModuleTable table;
    table.add(u"kernel32.dll", 0x10).add(u"user32.dll", 0x20).add(u"UNITCONV.DLL", unitconv());
    // Entries after the library's are never read: a null handle there is
    // no error.
    table.add(u"later.dll", 0);
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    EXPECT_TRUE(window.texts().empty());
    EXPECT_TRUE(conversion_library_found(window));
}

TEST_F(Registration, NamesThatOnlyResembleTheLibraryDoNotMatch)
{
    for (std::u16string_view name : {u"unitconv.dll ", u"C:\\bin\\unitconv.dll", u"unitconv.dl",
                                     u"unitconv", u"ünitconv.dll"}) {
        ModuleTable table;
        table.add(name, unitconv());
        PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
        EXPECT_FALSE(conversion_library_found(window)) << dovrel::test::utf8(name);
    }
}

TEST_F(Registration, NameOfSeventeenUnitsNeedsNoTerminator)
{
    // "unitconv.dll" is 12 units: a 17-unit name that starts with it is a
    // different name and must be read whole.
    const char16_t longer[17] = {u'u', u'n', u'i', u't', u'c', u'o', u'n', u'v', u'.',
                                 u'd', u'l', u'l', u'x', u'x', u'x', u'x', u'x'};
    ModuleTable table;
    table.add_units(longer, unitconv());
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    EXPECT_FALSE(conversion_library_found(window));
}

TEST_F(Registration, NullHandleBeforeTheLibraryEndsTheWalkWithTextOne)
{
    register_host(window); // the library found by an earlier registration
    window.clear();
    ModuleTable table;
    table.add(u"kernel32.dll", 0).add(conversion_entry_name(), unitconv());
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    ASSERT_EQ(window.texts(), std::vector<std::u16string>{null_handle_text});
    // The walk stopped before the new entry; the earlier handle stays.
    EXPECT_TRUE(conversion_library_found(window));

    forget_library();
    window.clear();
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    EXPECT_EQ(window.texts().size(), 1u);
    EXPECT_FALSE(conversion_library_found(window));
}

TEST_F(Registration, EmptyOrNullTableKeepsTheHandleAndStoresTheRest)
{
    register_host(window);
    ModuleTable empty;
    PElectro(nullptr, window.handle(), 12, empty.variable());
    PElectro(nullptr, window.handle(), 12, nullptr);
    EXPECT_TRUE(window.texts().empty());
    EXPECT_TRUE(conversion_library_found(window));
}

// The table's array variable, its header claiming `count` entries.
dovrel_module_entry **claiming(ModuleTable &table, int64_t count)
{
    dovrel_module_entry **variable = table.variable();
    auto *element0 = reinterpret_cast<unsigned char *>(*variable);
    std::memcpy(element0 - DOVREL_ARRAY_COUNT_OFFSET, &count, sizeof count);
    return variable;
}

TEST_F(Registration, TableBeyondTheWalksIndexFailsBeforeAnyEntryIsRead)
{
    // Entry 0 names the library but its handle lacks the functions: read,
    // it would replace the handle found before.
    register_host(window, 17);
    const std::u16string unit_17 = unit_text_of_current_language();
    register_host(window, DOVREL_LANGUAGE_ENGLISH);
    ErrorWindow other;
    ModuleTable table;
    table.add(conversion_entry_name(), reinterpret_cast<uint64_t>(non_conversion_module()));
    dovrel_module_entry **too_long = claiming(table, int64_t{INT32_MAX} + 2);
    EXPECT_EQ(failure_of([&] { PElectro(nullptr, other.handle(), 17, too_long); }),
              DOVREL_FAILURE_RANGE);
    EXPECT_TRUE(other.texts().empty());

    // The language and the host window were stored; the handle is as it was.
    EXPECT_EQ(unit_text_of_current_language(), unit_17);
    EXPECT_TRUE(lock_is_free()); // which stores language 9
    EXPECT_TRUE(conversion_library_found(other));
    HostArray<dovrel_element> elements(1);
    elements[0].ElemKind = DOVREL_KIND_STANDARD;
    StepCall{.elements = elements.variable(), .language = 17}();
    EXPECT_EQ(other.texts(), std::vector<std::u16string>{u"0101;Dovrel.dll; RNumCompo, error = 8"});
    EXPECT_TRUE(window.texts().empty());

    // 2^31 entries are within reach: entry 0 is read and matches.
    ModuleTable within;
    within.add(conversion_entry_name(), unitconv());
    forget_library();
    dovrel_module_entry **longest = claiming(within, int64_t{INT32_MAX} + 1);
    EXPECT_EQ(failure_of([&] { PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, longest); }),
              std::nullopt);
    EXPECT_TRUE(conversion_library_found(window));
}

TEST_F(Registration, ErrorReportIsThreeMessagesInOrder)
{
    ModuleTable table;
    table.add(u"x.dll", 0);
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    const auto messages = window.messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].message, DOVREL_WM_ERROR_BUFFER);
    EXPECT_EQ(messages[0].wparam, DOVREL_ERROR_WPARAM);
    EXPECT_EQ(messages[0].lparam, 0);
    EXPECT_EQ(messages[1].message, DOVREL_WM_ERROR_TEXT);
    EXPECT_EQ(messages[2].message, DOVREL_WM_ERROR_DONE);
    EXPECT_EQ(messages[1].wparam, messages[2].wparam);
    EXPECT_NE(messages[1].wparam, 0u);
    EXPECT_EQ(messages[1].lparam, 0);
    EXPECT_EQ(window.texts(), std::vector<std::u16string>{null_handle_text});
}

TEST_F(Registration, ReportWithNowhereToGoIsDropped)
{
    ModuleTable table;
    table.add(u"x.dll", 0);
    window.set_null_reply(true);
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    const auto messages = window.messages();
    ASSERT_EQ(messages.size(), 1u); // only the request for a buffer
    window.set_null_reply(false);

    PElectro(nullptr, nullptr, DOVREL_LANGUAGE_ENGLISH, table.variable()); // no host window at all
    EXPECT_TRUE(lock_is_free());
}

TEST_F(Registration, HostMayCallBackIntoTheModuleFromItsHandler)
{
    // The lock is re-entrant: a handler on the same thread does not block.
    bool called_back = false;
    window.on_message([&](uint32_t message) {
        if (message != DOVREL_WM_ERROR_TEXT) return;
        char16_t buffer[100];
        GetCompo(buffer, 99, DOVREL_LANGUAGE_ENGLISH, 0);
        called_back = std::u16string(buffer) == u"PCapacitors;IStandard;IPolarity capacitor;IVariable;";
    });
    ModuleTable table;
    table.add(u"x.dll", 0);
    PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
    window.on_message(nullptr);
    EXPECT_TRUE(called_back);
}

// ---------------------------------------------------------------- identity

struct IdentityTexts {
    uint8_t buffers[5][257];
    std::string text(int i) const { return std::string(reinterpret_cast<const char *>(buffers[i] + 1), buffers[i][0]); }
};

IdentityTexts identity(uintptr_t capacity)
{
    IdentityTexts ids;
    std::memset(ids.buffers, 0xCC, sizeof ids.buffers);
    Identity(ids.buffers[0], capacity, ids.buffers[1], capacity, ids.buffers[2], capacity,
             ids.buffers[3], capacity, ids.buffers[4], capacity);
    return ids;
}

TEST(Identity, FullTextsHaveTheirLengths)
{
    const IdentityTexts ids = identity(255);
    EXPECT_EQ(ids.text(0), "Composant Capacite");
    EXPECT_EQ(ids.text(1).size(), 3u);
    EXPECT_EQ(ids.text(2), "V16.0");
    EXPECT_EQ(ids.text(3).size(), 17u);
    EXPECT_EQ(ids.text(4), "Dovrel");
    // No terminating zero follows the characters.
    EXPECT_EQ(ids.buffers[4][7], 0xCC);
}

TEST(Identity, OnlyTheLowEightBitsOfACapacityCount)
{
    struct Case {
        uintptr_t capacity;
        std::string description;
    } cases[] = {{4, "Comp"},
                 {0, ""},
                 {256, ""},
                 {260, "Comp"},
                 {uintptr_t{0x100} | 18, "Composant Capacite"},
                 {uintptr_t{0x80000000u}, ""},
                 {UINTPTR_MAX, "Composant Capacite"}};
    for (const auto &c : cases) {
        const IdentityTexts ids = identity(c.capacity);
        EXPECT_EQ(ids.text(0), c.description) << c.capacity;
        EXPECT_EQ(ids.buffers[0][1 + c.description.size()], 0xCC) << c.capacity;
        // The other texts are cut by the same low byte.
        const size_t lengths[5] = {18, 3, 5, 17, 6};
        for (int i = 1; i < 5; ++i)
            EXPECT_EQ(ids.buffers[i][0], std::min<size_t>(c.capacity & 0xFF, lengths[i]));
    }
}

TEST(Identity, WebAddressIsUnderAReservedExampleDomain)
{
    const std::string address = identity(255).text(3);
    EXPECT_TRUE(address.find(".test") != std::string::npos ||
                address.find(".example") != std::string::npos)
        << address;
}

// ---------------------------------------------------------------- failures

TEST(Failures, RangeFailureReleasesTheLockForOtherThreads)
{
    char16_t buffer[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(failure_of([&] { GetCompo(buffer, 0, DOVREL_LANGUAGE_ENGLISH, 0); }), DOVREL_FAILURE_RANGE);
    EXPECT_EQ(buffer[0], u'#');
    EXPECT_TRUE(lock_is_free());
    EXPECT_EQ(failure_of([&] { GetCompo(buffer, INT32_MIN, DOVREL_LANGUAGE_ENGLISH, 0); }), DOVREL_FAILURE_OVERFLOW);
    EXPECT_TRUE(lock_is_free());
    EXPECT_EQ(failure_of([&] { GetCompo(buffer, 3, DOVREL_LANGUAGE_ENGLISH, 0); }), std::nullopt);
}

} // namespace
