// Every export from eight threads at once for a bounded time, with
// TypeCompoVisual and NumChgCompo, which take no lock, on two more threads
// beside them. Each call's outcome must be the one the same call has on
// its own (all threads use one language code, so that the texts do not
// depend on who stored it last), no call may hang, and the host window
// must see every error report as its three messages in order, never two
// reports interleaved. On Windows the window lives on a thread of its own
// that pumps messages, as a host's window thread does.
//
// DOVREL_STRESS_SECONDS sets the time (default 2 s natively, 1 s under
// Windows).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "hardening_support.h"
#include "hostkit/operations.h"
#include "support/host_fixture.h"
#include "support/step_call.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace dovrel::test;

constexpr uint16_t language = 17; // Japanese: its texts differ from the fallback's

// ------------------------------------------------------- the operations

using hostkit::Operation;
using hostkit::outcome_bytes;

// Keeps a failure with code 0 ("failure 0") apart from a call that came back normally
// ("returned"), since the test is on the optional and not on the number.
std::string failure_text(const std::optional<uint32_t> &failure)
{
    return failure ? "failure " + std::to_string(*failure) : "returned";
}

// Builds the same record every time, so that outcomes holding its bytes can be compared between
// runs. The tag and number are fixed and nonzero, so a call that clears them changes the outcome.
dovrel_component placed(uint16_t variant)
{
    dovrel_component record =
        make_component(variant, {u"4.7µ", u"50", u"E24", u"40"}, 0x3C);
    record.CompoTag = 0xA1B2C3D4;
    record.CompoNumber = 7;
    return record;
}

// A polarized capacitor's element and the arrays of one step.
struct StepData {
    HostArray<dovrel_component> components{1, placed(1)};
    // Element 0 is built by InitParCompo and element 1 is its copy with the standard kind. Index 2
    // is therefore the first one out of range, which "CalCompo failing" uses.
    HostArray<dovrel_element> elements{2};
    HostArray<double> voltages{2, -63.5}, previous{2, 1.0}, currents{2}, saved{2};
    HostArray<double> settings{20, 0.0};
    double result = 0;
    uint16_t status = 0;
    char16_t messages[256] = {};

    // Every StepData goes through two exports before its own step, so each CalCompo and CalOpera
    // operation also calls MakeCompo and InitParCompo. Other threads may get in between these
    // calls, but the arrays belong to this object alone.
    StepData()
    {
        MakeCompo(0, 0, components.variable(), 0, 0, 0, language);
        uint16_t index = 0, counter = 0;
        InitParCompo(0, 0, &index, components.variable(), elements.variable(), 0, &counter, 0,
                     language, nullptr, 0);
        // Must follow InitParCompo, which fills element 0; an earlier copy would take an element
        // that is not built yet.
        elements[1] = elements[0];
        elements[1].ElemKind = DOVREL_KIND_STANDARD;
    }
    // Runs one CalCompo step on this object's arrays; only the mode and the element index vary.
    // The message capacity is 255 for an array of 256, so the last unit stays zero.
    uint8_t step(uint16_t mode, int32_t element)
    {
        return StepCall{.mode = mode,
                        .components = components.variable(),
                        .elements = elements.variable(),
                        .language = language,
                        .element_index = element,
                        .currents = currents.variable(),
                        .saved_voltages = saved.variable(),
                        .step_result = &result,
                        .voltages = voltages.variable(),
                        .value_index = 1,
                        .previous_voltages = previous.variable(),
                        .messages = messages,
                        .message_capacity = 255,
                        .status = &status,
                        .settings = settings.variable()}();
    }
    // Joins what a step may write in a fixed order: result, status, currents, saved voltages and
    // messages. The members start with set values, so a part that the step leaves alone still
    // compares equal from run to run.
    std::string outcome() const
    {
        return bytes_of(result) + bytes_of(status) + bytes_of(currents.bytes()) +
               bytes_of(saved.bytes()) + bytes_of(messages);
    }

private:
    // For a byte vector this overload wins over the template, so the contents enter the outcome
    // and not the vector object. The explicit size keeps zero bytes, where a plain C string would
    // end at the first one.
    static std::string bytes_of(const std::vector<std::byte> &bytes)
    {
        return std::string(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    }
    template <class T>
    static std::string bytes_of(const T &value)
    {
        return outcome_bytes(value);
    }
};

// Each entry has a name, a function that returns the outcome as bytes, and, where the call reports
// errors, each text with the number of times one call sends it. The functions create their buffers
// and records anew on each call, so threads running the same entry share only the module and the
// window.
std::vector<Operation> operations(dovrel_window window)
{
    std::vector<Operation> all;
    const char16_t *const text1 = u"0101;Dovrel.dll;Handle=0, error = 1";
    const char16_t *const text7 = u"0101;Dovrel.dll; RNumCompo, error = 7";
    const char16_t *const text8 = u"0101;Dovrel.dll; RNumCompo, error = 8";

    // The window handle is captured by value because the function runs long after operations() has
    // returned. Its outcome is empty, so what counts here is that no report is due.
    all.push_back({"PElectro finding the library", [window] {
                       ModuleTable table;
                       table.add(u"kernel32.dll", 0x10).add(
                           u"UNITCONV.DLL", reinterpret_cast<uint64_t>(unitconv_module()));
                       PElectro(nullptr, window, language, table.variable());
                       return std::string();
                   }});
    // The entry with handle 0 stands before the conversion library's entry, and each call owes the
    // window exactly one report of text1.
    all.push_back({"PElectro meeting a null handle", [window] {
                       ModuleTable table;
                       table.add(u"x.dll", 0).add(conversion_entry_name(), 0x10);
                       PElectro(nullptr, window, language, table.variable());
                       return std::string();
                   }, {{text1, 1}}});
    // The outcome is the whole block of 5 rows of 256 bytes, so the bytes behind each text are
    // compared as well. Capacities 4 and 0 add a very short and an empty target.
    all.push_back({"Identity", [] {
                       uint8_t texts[5][256] = {};
                       Identity(texts[0], 255, texts[1], 4, texts[2], 255, texts[3], 0, texts[4], 260);
                       return std::string(reinterpret_cast<const char *>(texts), sizeof texts);
                   }});
    all.push_back({"GetCompo", [] {
                       char16_t buffer[101] = {};
                       GetCompo(buffer, 100, language, 0);
                       return outcome_bytes(std::u16string(buffer));
                   }});
    // Capacity 0 makes the call fail, and the way it ends is the outcome. The failure happens in a
    // call that takes the lock, so a lock kept afterwards would stall the other threads.
    all.push_back({"GetCompo failing", [] {
                       char16_t buffer[4] = {};
                       return failure_text(failure_of([&] { GetCompo(buffer, 0, language, 0); }));
                   }});
    all.push_back({"GetValCompo", [] {
                       char16_t buffer[101] = {};
                       GetValCompo(buffer, 100, 2, language);
                       return outcome_bytes(std::u16string(buffer));
                   }});
    all.push_back({"GetTypOp and RInCompo", [] {
                       return std::to_string(GetTypOp()) + std::to_string(RInCompo(1, 2, 3, 4));
                   }});
    // The list is both input and output: the call works on the array in place, and the text left
    // in it is the outcome.
    all.push_back({"CtlValCompo", [] {
                       char16_t list[64] = u"9.2E-6;-5;E96;100.5;extra;";
                       CtlValCompo(list, 63, 2, language);
                       return outcome_bytes(std::u16string(list));
                   }});
    all.push_back({"ImagCompo and SupImage", [] {
                       std::string outcome;
                       // Runs from -1 to 4 to include indexes at and beyond the edges. A round
                       // that yields no bitmap and leaves the pointer null adds "0-" to the
                       // outcome.
                       for (int32_t index = -1; index <= 4; ++index) {
                           dovrel_bitmap bitmap = nullptr;
                           ImagCompo(index, &bitmap, 0);
                           outcome += bitmap != nullptr ? '1' : '0';
#ifndef _WIN32
                           // The bitmap's contents must be read before SupImage releases it. The
                           // pointer itself may differ from run to run, so only whether it is null
                           // goes into the outcome.
                           if (bitmap != nullptr)
                               outcome += outcome_bytes(static_cast<dovrel_posix_bitmap *>(bitmap)->dib);
#endif
                           SupImage(&bitmap);
                           outcome += bitmap == nullptr ? '-' : '!';
                       }
                       return outcome;
                   }});
    all.push_back({"DonneCompo and PointCompo", [] {
                       dovrel_component record = placed(1);
                       dovrel_bitmap bitmap = nullptr;
                       DonneCompo(&bitmap, &record, 1);
                       std::string outcome = bitmap != nullptr ? "picture" : "none";
                       SupImage(&bitmap);
                       dovrel_component other = placed(2);
                       PointCompo(&other);
                       return outcome + outcome_bytes(record) + outcome_bytes(other);
                   }});
    // The second argument of the last ChangeCompo is 2, one past the two records, and its failure
    // is captured. Both records are compared afterwards, so a change made before the failure would
    // show.
    all.push_back({"MakeCompo and ChangeCompo", [] {
                       HostArray<dovrel_component> components(2, placed(0));
                       const uint8_t made = MakeCompo(0, 1, components.variable(), 0, 0, 0, language);
                       components[0].NamePrefix[0] = u'X';
                       const uint8_t changed = ChangeCompo(0, 0, 0, components.variable(), 0, 0, language);
                       const auto failure =
                           failure_of([&] { ChangeCompo(0, 2, 0, components.variable(), 0, 0, language); });
                       return std::to_string(made) + std::to_string(changed) + failure_text(failure) +
                              outcome_bytes(components[0]) + outcome_bytes(components[1]);
                   }});
    all.push_back({"PrintCompo", [] {
                       std::string outcome;
                       for (int32_t line = 0; line <= 5; ++line) {
                           char16_t buffer[80] = {};
                           // The outputs start at 9 so that a value the call does not write
                           // appears as 9 in the outcome instead of as random memory.
                           double first = 9, second = 9;
                           uint8_t end = 9;
                           PrintCompo(0, buffer, 80, line, language, 0, &first, &second, &end);
                           outcome += outcome_bytes(std::u16string(buffer)) + outcome_bytes(first) +
                                      outcome_bytes(second) + outcome_bytes(end);
                       }
                       return outcome;
                   }});
    // Starts at index 2 and counter 100 rather than 0, and compares both afterwards because the
    // call receives their addresses. The elements are prefilled with a known byte, so fields left
    // unwritten stay comparable.
    all.push_back({"InitParCompo", [] {
                       HostArray<dovrel_component> components(1, placed(1));
                       HostArray<dovrel_element> elements(3, filled<dovrel_element>(0x6B));
                       uint16_t index = 2, counter = 100;
                       const uint8_t built = InitParCompo(0, 0, &index, components.variable(),
                                                          elements.variable(), 0, &counter, 0,
                                                          language, nullptr, 0);
                       return std::to_string(built) + outcome_bytes(elements[2]) + outcome_bytes(index) +
                              outcome_bytes(counter);
                   }});
    all.push_back({"CalCompo checking a destroyed capacitor", [] {
                       StepData data;
                       // The step has a statement of its own so that it has finished before
                       // outcome() reads the arrays.
                       const uint8_t code = data.step(5, 0);
                       return std::to_string(code) + data.outcome();
                   }});
    all.push_back({"CalCompo with a bad mode", [] {
                       StepData data;
                       return std::to_string(data.step(7, 0)) + data.outcome();
                   }, {{text7, 1}}});
    all.push_back({"CalCompo with a standard element", [] {
                       StepData data;
                       return std::to_string(data.step(2, 1)) + data.outcome();
                   }, {{text8, 1}}});
    // No report is listed for this entry, so the failure must reach the caller without any message
    // to the window.
    all.push_back({"CalCompo failing", [] {
                       StepData data;
                       return failure_text(failure_of([&] { data.step(2, 2); })) + data.outcome();
                   }});
    all.push_back({"CalOpera", [] {
                       StepData data;
                       dovrel_op_values record = filled<dovrel_op_values>(0x99);
                       CalOpera(0, data.elements.variable(), 0, 0, language, 0, 0, 0, &record);
                       return outcome_bytes(record);
                   }});
    return all;
}

// The two exports without a lock of their own.
std::vector<Operation> unlocked_operations()
{
    std::vector<Operation> all;
    all.push_back({"TypeCompoVisual", [] {
                       const dovrel_component record = placed(2);
                       dovrel_control control = filled<dovrel_control>(0xC3);
                       const uint8_t code = TypeCompoVisual(&record, &control, 0);
                       return std::to_string(code) + outcome_bytes(control);
                   }});
    all.push_back({"NumChgCompo", [] {
                       HostArray<dovrel_component> components(1, placed(0));
                       const uint8_t code = NumChgCompo(0, 0, 0, components.variable(), 0, 0);
                       return std::to_string(code) + outcome_bytes(components[0]);
                   }});
    return all;
}

double stress_seconds()
{
    // The variable overrides both defaults and may be a fraction, such as 0.5. Text that is not a
    // number counts as 0, because atof returns that.
    if (const char *given = std::getenv("DOVREL_STRESS_SECONDS")) return std::atof(given);
#ifdef _WIN32
    return 1.0;
#else
    return 2.0;
#endif
}

TEST(Stress, EveryExportFromManyThreadsAtOnce)
{
    // The host kit's window checks the channel's order; on Windows it
    // lives on a thread of its own that pumps its messages.
    ErrorWindow window(ErrorWindow::Pump::own_thread);
    // Only the faults and the counts per text are read below, so there is no need for a log that
    // would grow with each report.
    window.set_keep_log(false);
    ModuleTable table = session().module_table();
    // Has to come before the operations run alone, since their outcomes depend on the registered
    // window, language and conversion library.
    session().register_host(language, window.handle(), table);

    const std::vector<Operation> locked = operations(window.handle());
    const std::vector<Operation> unlocked = unlocked_operations();
    // Each operation alone first: the outcomes that every thread must see.
    const std::vector<std::string> locked_expected = hostkit::outcomes(locked);
    const std::vector<std::string> unlocked_expected = hostkit::outcomes(unlocked);
    // And they are the same again: nothing depends on an earlier call.
    ASSERT_EQ(hostkit::outcomes(locked), locked_expected);
    ASSERT_EQ(hostkit::outcomes(unlocked), unlocked_expected);
    ASSERT_TRUE(window.faults().empty());
    // The runs alone have already sent reports of text1, text7 and text8. Left in place, they
    // would be counted on top of the reports due from the concurrent run.
    window.clear();

    std::vector<hostkit::Lane> lanes;
    // Taken modulo the 18 operations, t * 5 gives 0, 5, 10, 15, 2, 7, 12 and 17, so no two lanes
    // share a value. With 20 operations only four different values would remain.
    for (size_t t = 0; t < 8; ++t) lanes.push_back({locked, locked_expected, t * 5});
    for (size_t t = 0; t < unlocked.size(); ++t)
        lanes.push_back({{unlocked[t]}, {unlocked_expected[t]}, 0});
    // Read before the lanes are moved into the run, after which the vector's size can no longer be
    // relied on.
    const size_t threads = lanes.size();
    const hostkit::ConcurrentRun run = hostkit::run_concurrently(
        std::move(lanes), std::chrono::duration<double>(stress_seconds()), std::chrono::seconds(120));
    // A deadlock keeps threads in the module for ever: the test cannot go
    // on then, and ends the program.
    if (run.unfinished != 0) {
        ADD_FAILURE() << run.unfinished << " threads did not finish: a deadlock";
        // _Exit need not flush the C streams, so the failure message could be lost without this.
        std::fflush(nullptr);
        // Skips destructors and exit handlers, which could themselves wait for the stuck threads.
        // The exit code 1 still marks the test program as failed.
        std::_Exit(1);
    }

    EXPECT_EQ(run.mismatches, 0) << "first: " << run.first_mismatch;
    // Without any calls the mismatch count would be 0 as well, and the test would pass without
    // having tested anything.
    EXPECT_GT(run.calls, 0);
    EXPECT_EQ(window.faults(), std::vector<std::string>{});
    // Compares the count for each text, so a lost or doubled report is found even when every
    // report that arrived was in order.
    EXPECT_EQ(window.text_counts(), run.reports_due);
    // Finds a call that returned or failed without giving the lock back. It comes after the run
    // because the probe makes a locked call with another language code.
    EXPECT_TRUE(lock_is_free());
    std::printf("%ld calls on %zu threads\n", run.calls, threads);
}

} // namespace
