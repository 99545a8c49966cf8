// The export boundary: whatever exception leaves an export, the lock is
// back at the depth it had at the call's entry, the call's temporaries are
// freed, the caller's floating-point settings are back, the exception
// reaches the host as it was raised, and the next call works. On Windows
// the exceptions are structured ones (a window procedure's, an access
// violation, a floating-point trap under a VCL host's settings, the
// module's own range failure); natively a C++ exception from the error
// callback.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <future>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "catalogue_support.h"
#include "dovrel/dovrel.h"
#include "support/host_fixture.h"
#include "hostkit/float_settings.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/seh_frames.h"
#else
#include <malloc.h>
#endif

namespace {

using namespace dovrel::test;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool heap_measured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool heap_measured = false;
#else
constexpr bool heap_measured = true;
#endif
#else
constexpr bool heap_measured = true;
#endif

// Bytes in use on the process's heaps (the module's C run-time allocates
// from them too).
size_t heap_in_use()
{
#ifdef _WIN32
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    size_t total = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i])) continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return total;
#else
    return mallinfo2().uordblks;
#endif
}

// A polarized capacitor's solver step: element 0 (kind 1, 10 µF, 50 V
// limit) of component 0, value index 0, V = 5 V, Vp = 4 V, h = 1 ms.
struct StepHost {
    HostArray<dovrel_component> components{1, make_component(1)};
    HostArray<dovrel_element> elements{1};
    HostArray<double> currents{1}, saved{1}, voltages{1, 5.0}, previous{1, 4.0}, settings{20};
    double **voltage_variable = voltages.variable();
    double step_result = 0;
    uint16_t status = 0;
    char16_t message_storage[256] = {};
    char16_t *messages = message_storage;
    double step_length = 1e-3;

    StepHost()
    {
        dovrel_element element{};
        element.ElemKind = 1;
        element.ElemCompoIndex = 0;
        element.ElemValues[0] = 1e-5;
        element.ElemValues[1] = 50.0;
        elements[0] = element;
    }

    uint8_t call(uint16_t mode)
    {
        return CalCompo(mode, components.variable(), elements.variable(), DOVREL_LANGUAGE_ENGLISH, 0, 0,
                        currents.variable(), saved.variable(), &step_result, voltage_variable, 0,
                        previous.variable(), 0, 0, 0, step_length, 0, messages, 255, 0, &status,
                        settings.variable());
    }
};

// The next normal call after a failure: a step that gives 10 µF × 1 V / 1 ms.
void expect_normal_step()
{
    StepHost host;
    EXPECT_EQ(host.call(2), 0);
    EXPECT_DOUBLE_EQ(host.currents[0], 0.01);
}

// Whether another thread stays out of the module for a while: a locked
// call on it does not finish within 300 ms.
bool lock_is_held_elsewhere() { return !lock_is_free(std::chrono::milliseconds(300)); }

dovrel_component variable_capacitor(std::u16string_view position)
{
    return make_component(2, {u"10µ", u"0", u"E24", position});
}

class Boundary : public ::testing::Test {
protected:
    void SetUp() override { register_host(window); }
    void TearDown() override { window.on_message(nullptr); }

    ErrorWindow window;
};

#ifdef _WIN32

constexpr uint32_t access_violation = 0xC0000005u;
constexpr uint32_t float_divide_by_zero = 0xC000008Eu;
constexpr uint32_t float_invalid_operation = 0xC0000090u;
constexpr uint32_t host_code = 0xE0D0B0A1u;
constexpr uintptr_t host_parameters[2] = {0x1234, 0x5678};

// The record of the structured exception that ends `call`, caught in the
// same kind of frame as the module's calls into the conversion library.
std::optional<dovrel_foreign_exception> exception_of(const std::function<void()> &call)
{
    dovrel_foreign_exception caught{};
    auto trampoline = [](void *context) { (*static_cast<const std::function<void()> *>(context))(); };
    if (dovrel_seh_call(trampoline, const_cast<std::function<void()> *>(&call), &caught))
        return caught;
    return std::nullopt;
}

// One page of the test's own, readable, read-only or inaccessible.
class Page {
public:
    Page()
        : memory_(static_cast<unsigned char *>(
              VirtualAlloc(nullptr, bytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)))
    {
    }
    ~Page() { VirtualFree(memory_, 0, MEM_RELEASE); }
    Page(const Page &) = delete;
    Page &operator=(const Page &) = delete;

    void protect(DWORD protection)
    {
        DWORD old = 0;
        VirtualProtect(memory_, bytes, protection, &old);
    }
    unsigned char *data() { return memory_; }
    static constexpr size_t bytes = 4096;

private:
    unsigned char *memory_;
};

// One structured exception through an export, and what must hold after it.
struct ForeignCase {
    const char *name;
    bool vcl_settings;
    uint32_t code;
    uint32_t flags;
    // The exception's parameters, when they are known in advance.
    std::vector<uintptr_t> parameters;
    // Runs the call once, with the host's records made beforehand: the
    // exception skips the destructors of the test's own frames too. The
    // page is for host memory that faults.
    std::function<void(ErrorWindow &, Page &, StepHost &)> call;
};

const ForeignCase foreign_cases[] = {
    {"window procedure raises during CalCompo's error report", false, host_code, 0,
     {host_parameters[0], host_parameters[1]},
     [](ErrorWindow &window, Page &, StepHost &host) {
         window.on_message([](uint32_t message) {
             if (message == DOVREL_WM_ERROR_TEXT) RaiseException(host_code, 0, 2, host_parameters);
         });
         host.elements[0].ElemKind = 10; // text 8
         host.call(2);
     }},
    {"host array variable pointing at an inaccessible page", false, access_violation, 0, {},
     [](ErrorWindow &, Page &page, StepHost &host) {
         page.protect(PAGE_NOACCESS);
         host.voltages.variable()[0] = reinterpret_cast<double *>(page.data() + 64);
         host.call(2);
     }},
    {"destruction text appended to a read-only message buffer", false, access_violation, 0, {},
     [](ErrorWindow &, Page &page, StepHost &host) {
         page.protect(PAGE_READONLY);
         host.voltages[0] = 60.0; // over the 50 V limit
         host.messages = reinterpret_cast<char16_t *>(page.data());
         host.call(5);
     }},
    {"value list written back into a read-only page", true, access_violation, 0, {},
     [](ErrorWindow &, Page &page, StepHost &) {
         // A fourth item of 1500 characters, which the check keeps as it
         // is: 3 kB of temporaries per call.
         const char16_t items[] = u"4.7µ;25;E12;";
         auto *list = reinterpret_cast<char16_t *>(page.data());
         std::memcpy(list, items, sizeof items - sizeof(char16_t));
         char16_t *end = list + std::size(items) - 1;
         end = std::fill_n(end, 1500, u'x');
         *end++ = u';';
         *end = u'\0';
         page.protect(PAGE_READONLY);
         CtlValCompo(list, 2000, 0, DOVREL_LANGUAGE_ENGLISH);
     }},
    {"step length 0 under the VCL settings", true, float_divide_by_zero, 0, {},
     [](ErrorWindow &, Page &, StepHost &host) {
         host.step_length = 0.0;
         host.call(2);
     }},
    {"NaN voltage in the checking mode under the VCL settings", true, float_invalid_operation, 0,
     {},
     [](ErrorWindow &, Page &, StepHost &host) {
         host.voltages[0] = nan;
         host.call(5);
     }},
    {"NaN position in TypeCompoVisual under the VCL settings", true, DOVREL_FAILURE_RANGE,
     EXCEPTION_NONCONTINUABLE, {},
     [](ErrorWindow &, Page &, StepHost &) {
         const dovrel_component component = variable_capacitor(u"x");
         dovrel_control control{};
         TypeCompoVisual(&component, &control, 0);
     }},
};

class ForeignException : public Boundary, public ::testing::WithParamInterface<ForeignCase> {};

TEST_P(ForeignException, LeavesTheModuleAsItFoundIt)
{
    const ForeignCase &c = GetParam();
    const hostkit::FloatSettings before = hostkit::FloatSettings::now();
    auto run = [&] {
        Page page;
        StepHost host;
        std::optional<dovrel_foreign_exception> caught;
        {
            std::optional<hostkit::FloatSettingsScope> vcl;
            if (c.vcl_settings) vcl.emplace();
            const hostkit::FloatSettings settings = hostkit::FloatSettings::now();
            caught = exception_of([&] { c.call(window, page, host); });
            // The caller's settings come back, sticky flags apart.
            const hostkit::FloatSettings after = hostkit::FloatSettings::now();
            EXPECT_EQ(after.x87_control, settings.x87_control);
            EXPECT_EQ(after.mxcsr & ~0x3Fu, settings.mxcsr & ~0x3Fu);
        }
        window.on_message(nullptr);
        window.clear();
        return caught;
    };

    const auto first = run();
    ASSERT_TRUE(first.has_value()) << "the call returned normally";
    EXPECT_EQ(first->code, c.code);
    EXPECT_EQ(first->flags, c.flags);
    if (!c.parameters.empty()) {
        ASSERT_EQ(first->count, c.parameters.size());
        for (size_t i = 0; i < c.parameters.size(); ++i)
            EXPECT_EQ(first->parameters[i], c.parameters[i]);
    }
    if (c.code == access_violation) {
        EXPECT_EQ(first->count, 2u); // read or write, and the address
    }
    EXPECT_TRUE(lock_is_free());

    // Forty more: what the calls allocated is all freed again (a single
    // value list or scratch buffer kept would show several kilobytes).
    const size_t heap_before = heap_in_use();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(run().has_value());
    const size_t heap_after = heap_in_use();
    EXPECT_LT(heap_after, heap_before + 4096) << heap_after - heap_before << " bytes more";

    EXPECT_TRUE(lock_is_free());
    EXPECT_TRUE(hostkit::FloatSettings::now().same_controls(before));
    expect_normal_step();
}

INSTANTIATE_TEST_SUITE_P(Windows, ForeignException, ::testing::ValuesIn(foreign_cases),
                         [](const auto &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// A host that calls back into the module from its window procedure and
// handles the inner call's exception there: the inner call gives back only
// its own depth of the lock, and the outer call goes on holding it.
TEST_F(Boundary, ExceptionInsideACallbackLeavesTheOuterCallItsLock)
{
    Page page;
    page.protect(PAGE_NOACCESS);
    std::optional<dovrel_foreign_exception> inner;
    bool held_after_inner = false;
    window.on_message([&](uint32_t message) {
        if (message != DOVREL_WM_ERROR_TEXT) return;
        StepHost host;
        host.voltages.variable()[0] = reinterpret_cast<double *>(page.data() + 64);
        inner = exception_of([&] { host.call(2); });
        held_after_inner = lock_is_held_elsewhere();
    });
    StepHost outer;
    outer.elements[0].ElemKind = 10; // text 8, under the lock
    EXPECT_EQ(outer.call(2), 1);
    window.on_message(nullptr);
    ASSERT_TRUE(inner.has_value());
    EXPECT_EQ(inner->code, access_violation);
    EXPECT_TRUE(held_after_inner);
    EXPECT_TRUE(lock_is_free());
    expect_normal_step();
}

// A structured exception of the conversion library (the probe raises one
// in TypeCompoVisual's second conversion, the position's) reaches the host
// with its code and flags, after the scratch buffer has been freed.
TEST_F(Boundary, ExceptionInsideTheConversionLibraryArrivesUnchanged)
{
    Probe probe("conversion_probe");
    ASSERT_TRUE(probe.loaded());
    probe.register_with(window);
    const dovrel_component component = variable_capacitor(u"50");
    auto run = [&] {
        probe.fail_at_value_call(2);
        dovrel_control control{};
        return exception_of([&] { TypeCompoVisual(&component, &control, 0); });
    };
    const auto caught = run();
    ASSERT_TRUE(caught.has_value());
    EXPECT_EQ(caught->code, 0xE0C0FFEEu);
    EXPECT_EQ(caught->flags, static_cast<uint32_t>(EXCEPTION_NONCONTINUABLE));
    EXPECT_EQ(caught->count, 0u);

    const size_t heap_before = heap_in_use();
    for (int i = 0; i < 40; ++i) ASSERT_TRUE(run().has_value());
    EXPECT_LT(heap_in_use(), heap_before + 4096);
    EXPECT_TRUE(lock_is_free());
    register_host(window);
    expect_normal_step();
}

#else

// Natively the host's error callback may throw a C++ exception: it passes
// through the module unchanged, after the lock and the temporaries.
TEST_F(Boundary, CallbackExceptionPassesThroughWithTheLockFree)
{
    window.on_message([](uint32_t message) {
        if (message == DOVREL_WM_ERROR_TEXT) throw std::runtime_error("host callback");
    });
    auto call = [&] {
        StepHost host;
        host.elements[0].ElemKind = 10; // text 8, under the lock
        std::string caught;
        try {
            host.call(2);
        } catch (const std::runtime_error &error) {
            caught = error.what();
        }
        window.clear();
        return caught;
    };
    EXPECT_EQ(call(), "host callback");
    EXPECT_TRUE(lock_is_free());

    const size_t heap_before = heap_in_use();
    for (int i = 0; i < 40; ++i) ASSERT_EQ(call(), "host callback");
    if (heap_measured) {
        EXPECT_LT(heap_in_use(), heap_before + 4096);
    }
    window.on_message(nullptr);
    EXPECT_TRUE(lock_is_free());
    expect_normal_step();
}

// A callback that calls back into the module while it handles an error
// report, and meets a range failure there, can catch it in the callback:
// the outer call goes on holding its lock.
TEST_F(Boundary, FailureInsideACallbackLeavesTheOuterCallItsLock)
{
    std::optional<uint32_t> inner;
    bool held_after_inner = false;
    window.on_message([&](uint32_t message) {
        if (message != DOVREL_WM_ERROR_TEXT) return;
        inner = failure_of([] {
            StepHost host;
            host.call(2);
            StepHost short_arrays;
            short_arrays.settings.resize(19); // entry 19 missing
            short_arrays.call(2);
        });
        held_after_inner = lock_is_held_elsewhere();
    });
    StepHost outer;
    outer.elements[0].ElemKind = 10;
    EXPECT_EQ(outer.call(2), 1);
    window.on_message(nullptr);
    EXPECT_EQ(inner, DOVREL_FAILURE_RANGE);
    EXPECT_TRUE(held_after_inner);
    EXPECT_TRUE(lock_is_free());
}

// A failure handler that returns: the failure then leaves as the C++
// exception, as without a handler; NULL puts the default back.
TEST_F(Boundary, FailureHandlerThatReturnsLeavesTheCppException)
{
    static int calls = 0;
    static uint32_t code = 0;
    calls = 0;
    const dovrel_failure_handler counting = [](uint32_t failure, void *context) {
        ++calls;
        code = failure;
        EXPECT_EQ(context, &calls);
    };
    EXPECT_EQ(dovrel_set_failure_handler(counting, &calls), nullptr);
    char16_t buffer[4];
    EXPECT_EQ(failure_of([&] { GetCompo(buffer, 0, DOVREL_LANGUAGE_ENGLISH, 0); }), DOVREL_FAILURE_RANGE);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(code, DOVREL_FAILURE_RANGE);
    EXPECT_TRUE(lock_is_free());

    EXPECT_EQ(dovrel_set_failure_handler(nullptr, nullptr), counting);
    EXPECT_EQ(failure_of([&] { GetCompo(buffer, 0, DOVREL_LANGUAGE_ENGLISH, 0); }), DOVREL_FAILURE_RANGE);
    EXPECT_EQ(calls, 1);
}

#endif

// The host's own std::bad_alloc, thrown by its window procedure during
// CalCompo's error report, reaches the host as it was thrown, not as the
// module's allocation failure (0xC0000017, DOVREL_FAILURE_NO_MEMORY), and
// the lock is free after it. On Windows the exception leaves a window
// procedure of this program's C++ run-time through the module, which
// carries its own.
TEST_F(Boundary, HostsBadAllocFromItsWindowProcedureReachesTheHost)
{
    window.on_message([](uint32_t message) {
        if (message == DOVREL_WM_ERROR_TEXT) throw std::bad_alloc();
    });
    auto call = [&] {
        StepHost host;
        host.elements[0].ElemKind = 10; // text 8, under the lock
        std::string caught = "nothing";
        auto attempt = [&] {
            try {
                host.call(2);
            } catch (const std::bad_alloc &) {
                caught = "std::bad_alloc";
            } catch (...) {
                caught = "another C++ exception";
            }
        };
#ifdef _WIN32
        if (const auto raised = exception_of(attempt)) {
            char code[40];
            std::snprintf(code, sizeof code, "structured exception %08X", raised->code);
            caught = code;
        }
#else
        attempt();
#endif
        window.clear();
        return caught;
    };
    EXPECT_EQ(call(), "std::bad_alloc");
    EXPECT_TRUE(lock_is_free());

    // Fifteen more, not forty: Wine counts the window procedures under way
    // on a thread and calls none past 64, and one that an exception leaves
    // stays counted; the structured exceptions' cases above use 41.
    const size_t heap_before = heap_in_use();
    for (int i = 0; i < 15; ++i) ASSERT_EQ(call(), "std::bad_alloc");
    if (heap_measured) {
        EXPECT_LT(heap_in_use(), heap_before + 4096);
    }
    window.on_message(nullptr);
    EXPECT_TRUE(lock_is_free());
    expect_normal_step();
}

// Every export but CalCompo works under the default settings and gives the
// caller's back, whatever they were: no trap, the same result.
TEST_F(Boundary, CallersFloatSettingsComeBackUnchanged)
{
    auto check_list = [] {
        std::u16string list = u"4.7µ;25;E12;";
        list.resize(100, u'\0');
        CtlValCompo(list.data(), 99, 0, DOVREL_LANGUAGE_ENGLISH);
        return std::u16string(list.c_str());
    };
    auto position = [](std::u16string_view text) {
        const dovrel_component component = variable_capacitor(text);
        dovrel_control control{};
        const uint8_t result = TypeCompoVisual(&component, &control, 0);
        return std::pair(result, control.ControlPosition);
    };
    const std::u16string list = check_list();
    const auto half = position(u"2.5");

    const hostkit::FloatSettingsScope vcl;
    const hostkit::FloatSettings settings = hostkit::FloatSettings::now();
    EXPECT_EQ(check_list(), list);
    EXPECT_EQ(position(u"2.5"), half);
    EXPECT_TRUE(hostkit::FloatSettings::now().same_controls(settings));
}

} // namespace
