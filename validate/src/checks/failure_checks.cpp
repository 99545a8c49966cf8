// Failures: out-of-range indices and capacities end the call with the
// range or overflow failure rather than a crash, the lock is free at once
// afterwards, and repeated failures lose no memory.
#include <chrono>
#include <climits>
#include <cstdio>
#include <memory>
#include <set>
#include <tuple>

#include "../process_figures.h"
#include "host_support.h"
#include "hostkit/failure.h"
#include "hostkit/lock_probe.h"
#include "simulation_support.h"

namespace validate {
namespace {

// What a failing call must do: end with its failure, return normally (a
// family that declared so), or either (what the interface leaves to the
// family, unless its author declared it).
enum class Expect { failure, normal_return, either };

struct FailingCall {
    std::string name;
    uint32_t code;
    std::function<void()> call;
    Expect expect = Expect::failure;
};

// The calls whose failure depends on how a family keeps its data: an
// index of pictures may overflow only where the family computes from it.
bool family_dependent(const std::string &name) { return name == "ImagCompo(2147483647)"; }

// Sets each call's expectation from the family's declarations; returns
// the declared names that name no call.
std::vector<std::string> apply_declarations(const Declarations &declared, std::vector<FailingCall> &calls)
{
    std::set<std::string> unmatched = declared.fails;
    unmatched.insert(declared.no_failure.begin(), declared.no_failure.end());
    for (FailingCall &call : calls) {
        if (family_dependent(call.name)) call.expect = Expect::either;
        if (declared.fails.count(call.name) != 0) call.expect = Expect::failure;
        if (declared.no_failure.count(call.name) != 0) call.expect = Expect::normal_return;
        unmatched.erase(call.name);
    }
    return {unmatched.begin(), unmatched.end()};
}

std::vector<FailingCall> failing_calls(Context &context, hostkit::ErrorWindow &window)
{
    const hostkit::ModuleExports &m = context.module();
    context.register_host(window);
    const Family &family = context.family();
    const std::vector<BuiltElement> built = build_elements(context);
    const dovrel_element element = built.front().element;
    const dovrel_component component = component_of(0, family.variants[0].default_list(), 0);
    constexpr uint32_t range = DOVREL_FAILURE_RANGE, overflow = DOVREL_FAILURE_OVERFLOW;

    std::vector<FailingCall> calls;
    for (const int32_t capacity : {0, -1, INT_MIN}) {
        const uint32_t code = capacity == INT_MIN ? overflow : range;
        const std::string c = std::to_string(capacity);
        calls.push_back({"GetCompo with the capacity " + c, code, [&m, capacity] {
                             dovrel_char buffer[8];
                             m.GetCompo(buffer, capacity, DOVREL_LANGUAGE_ENGLISH, 0);
                         }});
        calls.push_back({"GetValCompo with the capacity " + c, code, [&m, capacity] {
                             dovrel_char buffer[8];
                             m.GetValCompo(buffer, capacity, 0, DOVREL_LANGUAGE_ENGLISH);
                         }});
        calls.push_back({"PrintCompo of line 0 with the capacity " + c, code, [&m, capacity] {
                             dovrel_char buffer[8];
                             double first = 0, second = 0;
                             uint8_t end = 0;
                             m.PrintCompo(0, buffer, capacity, 0, DOVREL_LANGUAGE_ENGLISH, 0, &first, &second, &end);
                         }});
    }
    calls.push_back({"PrintCompo of line -1", range, [&m] {
                         dovrel_char buffer[64];
                         double first = 0, second = 0;
                         uint8_t end = 0;
                         m.PrintCompo(0, buffer, 60, -1, DOVREL_LANGUAGE_ENGLISH, 0, &first, &second, &end);
                     }});
    calls.push_back({"ImagCompo(2147483647)", overflow, [&m] {
                         dovrel_bitmap picture = nullptr;
                         m.ImagCompo(INT32_MAX, &picture, 0);
                     }});
    // The arrays are made here, outside the failing calls: on Windows a
    // failure unwinds the caller's frames without running its destructors.
    const auto components_of = [component](size_t count) {
        return std::make_shared<hostkit::HostArray<dovrel_component>>(count, component);
    };
    for (const size_t count : {size_t{0}, size_t{1}}) {
        const std::string where = count == 0 ? " of an empty array" : " at the array's count";
        const auto components = components_of(count);
        const auto index = static_cast<uint16_t>(count);
        calls.push_back({"MakeCompo" + where, range, [&m, components, index] {
                             m.MakeCompo(0, index, components->variable(), 0, 0, 0, DOVREL_LANGUAGE_ENGLISH);
                         }});
        calls.push_back({"ChangeCompo" + where, range, [&m, components, index] {
                             m.ChangeCompo(0, index, 0, components->variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH);
                         }});
        calls.push_back({"NumChgCompo" + where, range, [&m, components, index] {
                             m.NumChgCompo(0, index, 0, components->variable(), 0, 0);
                         }});
    }
    const auto construct = [&m, &components_of](uint16_t component_index, uint16_t element_index,
                                                uint16_t counter) {
        const auto components = components_of(1);
        const auto elements = std::make_shared<hostkit::HostArray<dovrel_element>>(1);
        return [&m, components, elements, component_index, element_index, counter] {
            uint16_t index = element_index, count = counter;
            m.InitParCompo(0, component_index, &index, components->variable(), elements->variable(),
                           0, &count, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
        };
    };
    calls.push_back({"InitParCompo at the component array's count", range, construct(1, 0, 0)});
    calls.push_back({"InitParCompo at the element array's count", range, construct(0, 1, 0)});
    calls.push_back({"InitParCompo with the element counter at 65535", overflow, construct(0, 0, 65535)});
    const auto elements = std::make_shared<hostkit::HostArray<dovrel_element>>(1, element);
    const auto empty = std::make_shared<hostkit::HostArray<dovrel_element>>(0);
    for (const auto &[name, table, index] :
         {std::tuple{std::string(" at the element array's count"), elements, 1},
          std::tuple{std::string(" of an empty element array"), empty, 0}}) {
        calls.push_back({"CalOpera" + name, range, [&m, table = table, index = index] {
                             dovrel_op_values record{};
                             m.CalOpera(0, table->variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, index, 0, &record);
                         }});
    }
    const auto step = std::make_shared<StepArrays>(element, 5.0);
    calls.push_back({"CalCompo at the element array's count", range,
                     [&context, step] { step->step(context, DOVREL_MODE_TRANSIENT, 200, 1); }});
    return calls;
}

// Runs each call and checks it against its expectation, going on past a
// call that does not meet it; with a probe, also that another thread gets
// into the module at once after each failure. A probe that takes more
// than 3 s but gets in within 8 s more is a slow system rather than a held
// lock, and only a warning. Returns what went wrong, one item a call, and
// puts the calls that ended with their failure into `failing`.
std::vector<std::string> run_failing_calls(Context &context, const std::vector<FailingCall> &calls,
                                           hostkit::LockProbe *probe,
                                           std::vector<FailingCall> *failing = nullptr)
{
    std::vector<std::string> problems;
    for (const FailingCall &call : calls) {
        const std::optional<uint32_t> code = hostkit::failure_of(call.call);
        char text[120];
        std::snprintf(text, sizeof text, " ended with 0x%08X, not 0x%08X", code.value_or(0), call.code);
        if (!code.has_value()) {
            if (call.expect == Expect::failure) problems.push_back(call.name + " returned normally");
            continue;
        }
        if (call.expect == Expect::normal_return) {
            problems.push_back(call.name + " ended with a failure, and the family declared it does not");
            continue;
        }
        if (*code != call.code) {
            problems.push_back(call.name + text);
            continue;
        }
        if (failing != nullptr) failing->push_back(call);
        if (probe == nullptr || probe->free_within(std::chrono::seconds(3))) continue;
        const std::string after = "another thread cannot enter the module after " + call.name;
        if (!probe->free_within(std::chrono::seconds(8))) {
            problems.push_back(after);
            // The lock stays held: no later call can be judged.
            break;
        }
        context.warn(after + " within 3 s, only later");
    }
    return problems;
}

std::string joined(const std::vector<std::string> &items)
{
    std::string out;
    for (const std::string &item : items) out += (out.empty() ? "" : "; ") + item;
    return out;
}

void check_range(Context &context)
{
    hostkit::ErrorWindow window;
    std::vector<FailingCall> calls = failing_calls(context, window);
    const std::vector<std::string> unmatched = apply_declarations(context.declared(), calls);
    require(unmatched.empty(), "the declarations name no failing call " + joined(unmatched));
    hostkit::LockProbe probe(context.module().GetCompo);
    require(probe.free_within(std::chrono::seconds(10)), "the probe's first call did not return");
    const std::vector<std::string> problems = run_failing_calls(context, calls, &probe);
    require(problems.empty(), joined(problems));
    require_no_reports(window, "a failing call reported ");
}
RegisterCheck range_check(Area::failures, "range", check_range,
                          "out-of-range indices and capacities end with the range or overflow failure, "
                          "and a second thread gets into the module at once afterwards");

void check_memory(Context &context)
{
    hostkit::ErrorWindow window;
    std::vector<FailingCall> all = failing_calls(context, window);
    apply_declarations(context.declared(), all);
    // What does fail is measured, whatever else does not.
    std::vector<FailingCall> calls;
    run_failing_calls(context, all, nullptr, &calls);
    require(!calls.empty(), "no call ended with its failure");
    for (int round = 0; round < 50; ++round) run_failing_calls(context, calls, nullptr);
    const ProcessFigures before = process_figures();
    for (int round = 0; round < 1000; ++round) run_failing_calls(context, calls, nullptr);
    const int64_t grown = process_figures().private_bytes - before.private_bytes;
    require(grown <= 1024 * 1024, std::to_string(grown / 1024) +
                                      " KiB more private memory after " +
                                      std::to_string(1000 * calls.size()) + " failing calls");
}
RegisterCheck memory_check(Area::failures, "memory", check_memory,
                           "1000 rounds of the calls that end with their failure lose no memory (tolerance: 1 MiB)", needs_conversion | needs_memory_figures);

} // namespace
} // namespace validate
