// The cases that the module's author declared of the family: value lists
// and what the value check makes of them, sequences of steps and the
// currents and messages they give, and the operating values of an
// element. Each failing case is reported with its line, its inputs, what
// was declared and what came back.
#include <cmath>
#include <cstdio>

#include "host_support.h"
#include "hostkit/utf.h"
#include "simulation_support.h"

namespace validate {
namespace {

// Runs the cases held in the context's declarations against the module and gathers the mismatches
// as text, so that one run can show several failing cases. The three checks share one course: call
// registered_window, refuse a variant that the family lacks, drive the module, compare, and hand
// the failures with the case count to require_cases. The value check compares the list that comes
// back; the other two pass the declared list through checked_list and build an element from the
// result. Numbers are compared by near and printed by number_text, lists by plain equality.
std::string number_text(double value)
{
    // The longest result, such as -1.234567891e-308, takes 17 characters and the terminator. Ten
    // digits still show a difference that near refuses: 1 against 1.000000002.
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

bool near(double got, double expected)
{
    // The tolerance is relative: an expected 2.0 accepts a difference of about 2e-9, while an
    // expected 0 leaves 1e-300 and so in practice demands zero. Two equal infinities differ by
    // NaN, which fails the first comparison, hence the equality. A NaN on either side does not
    // match.
    return std::fabs(got - expected) <= 1e-9 * std::fabs(expected) + 1e-300 || got == expected;
}

// Ends the check with every failing case, one after another.
void require_cases(const std::vector<std::string> &failing, size_t count)
{
    // Tested ahead of the failures, so that a family without such cases is told apart from one
    // whose cases passed.
    if (count == 0) throw CheckNotApplicable("the declarations hold no such case");
    std::string text;
    for (const std::string &one : failing) text += (text.empty() ? "" : "; ") + one;
    // The count is of declared cases, giving for example "2 of 5 declared cases failed: ...".
    require(failing.empty(), std::to_string(failing.size()) + " of " + std::to_string(count) +
                                 " declared cases failed: " + text);
}

void require_variant(Context &context, int line, int32_t variant)
{
    // The cast turns a negative variant into a huge number, so this one comparison refuses -1 as
    // well as an index equal to the number of variants.
    require(static_cast<size_t>(variant) < context.family().variants.size(),
            "line " + std::to_string(line) + ": the family has no variant " + std::to_string(variant));
}

void check_value_cases(Context &context)
{
    // Comes before the first checked_list: without a registered host CtlValCompo makes an error
    // report, as provoke_reports demands of it.
    context.registered_window();
    std::vector<std::string> failing;
    for (const ValueCase &item : context.declared().value_cases) {
        require_variant(context, item.line, item.variant);
        const std::u16string got = checked_list(context, item.list, item.variant, item.capacity);
        // Compared unit for unit, so a difference in case or spacing fails the case.
        if (got != item.checked)
            failing.push_back("line " + std::to_string(item.line) + ": variant " + std::to_string(item.variant) +
                              ", " + quoted(item.list) + " at the capacity " + std::to_string(item.capacity) +
                              ": expected " + quoted(item.checked) + ", got " + quoted(got));
    }
    require_cases(failing, context.declared().value_cases.size());
}
RegisterCheck value_cases_check(Area::cases, "values", check_value_cases,
                                "each declared value case: CtlValCompo of its list for its variant at its capacity gives the "
                                "declared list");

// A host's time steps: each evaluated (mode 2) and checked (mode 5), the
// previous voltage the last step's, the current carried from step to step.
void check_step_cases(Context &context)
{
    context.registered_window();
    std::vector<std::string> failing;
    for (const StepCase &item : context.declared().step_cases) {
        require_variant(context, item.line, item.variant);
        // The element is built from the checked list, not from the declared one, and the failure
        // text quotes that checked list.
        const std::u16string list = checked_list(context, item.list, item.variant);
        const dovrel_element element = build_element(context, static_cast<uint16_t>(item.variant), list);
        StepArrays arrays(element, 0.0);
        // A case starts with no previous voltage and no current. With steps at 5 V and then 3 V,
        // the second gets the voltage 3, the previous voltage 5 and the current that the first
        // left.
        double previous = 0.0, current = 0.0;
        for (size_t n = 0; n < item.steps.size(); ++n) {
            const StepCaseStep &step = item.steps[n];
            arrays.set_entries(step.voltage, previous, current);
            // Cleared once before both calls: text of an earlier step cannot count for this one,
            // and a message from either mode does.
            arrays.set_message(u"");
            const uint8_t evaluated = arrays.step(context, DOVREL_MODE_TRANSIENT, StepArrays::message_room, 0,
                                                  DOVREL_LANGUAGE_ENGLISH, step.step_length);
            const uint8_t checked = arrays.step(context, DOVREL_MODE_CHECKING, StepArrays::message_room, 0,
                                                DOVREL_LANGUAGE_ENGLISH, step.step_length);
            // Read after both modes have run. The module's own result is carried on, not the
            // declared current.
            current = arrays.current();
            previous = step.voltage;
            const std::u16string messages = arrays.message_text();
            const std::string where = "line " + std::to_string(step.line) + ": variant " +
                                      std::to_string(item.variant) + " " + quoted(list) + ", step " +
                                      std::to_string(n + 1) + " at " + number_text(step.voltage) + " V for " +
                                      number_text(step.step_length) + " s";
            // The first reason found is the one reported: a nonzero return, then the current, then
            // the messages.
            std::string wrong;
            if (evaluated != 0 || checked != 0) wrong = "the step returned " + std::to_string(evaluated) + " and " +
                                                        std::to_string(checked);
            else if (!near(current, step.current))
                wrong = "expected the current " + number_text(step.current) + " A, got " + number_text(current) + " A";
            else if (step.destroys.empty() && !messages.empty())
                wrong = "expected no message, got " + quoted(messages);
            else if (!step.destroys.empty() && messages.find(step.destroys) == std::u16string::npos)
                wrong = "expected a message with " + quoted(step.destroys) + ", got " +
                        (messages.empty() ? std::string("none") : quoted(messages));
            if (wrong.empty()) continue;
            failing.push_back(where + ": " + wrong);
            break; // the later steps follow from this one
        }
    }
    require_cases(failing, context.declared().step_cases.size());
}
RegisterCheck step_cases_check(Area::cases, "steps", check_step_cases,
                               "each declared step case: from an element of its list, each step at its voltage and length "
                               "(mode 2, then 5) gives the declared current, and messages only at the declared steps");

void check_operating_cases(Context &context)
{
    context.registered_window();
    std::vector<std::string> failing;
    for (const OperatingCase &item : context.declared().operating_cases) {
        require_variant(context, item.line, item.variant);
        const std::u16string list = checked_list(context, item.list, item.variant);
        hostkit::HostArray<dovrel_element> table(
            1, build_element(context, static_cast<uint16_t>(item.variant), list));
        // Starts from zero, so that a slot the module leaves alone does not show stray memory.
        auto record = filled<dovrel_op_values>(0);
        context.module().CalOpera(0, table.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 0, 0, &record);
        std::string expected, got;
        bool same = true;
        // Slots count from 1 and declared values from 0: three values are compared with slots 1 to
        // 3, and slot 0 is left out.
        for (size_t slot = 1; slot <= item.values.size(); ++slot) {
            // Once false it stays false, but the loop goes on so that the failure text shows the
            // full row.
            same = same && near(record.OpValues[slot], item.values[slot - 1]);
            expected += (slot == 1 ? "" : " ") + number_text(item.values[slot - 1]);
            got += (slot == 1 ? "" : " ") + number_text(record.OpValues[slot]);
        }
        if (!same)
            failing.push_back("line " + std::to_string(item.line) + ": variant " + std::to_string(item.variant) +
                              " " + quoted(list) + ": expected " + expected + ", got " + got);
    }
    require_cases(failing, context.declared().operating_cases.size());
}
RegisterCheck operating_cases_check(Area::cases, "operating-values", check_operating_cases,
                                    "each declared operating case: CalOpera of an element of its list reports the declared values "
                                    "in OpValues slots 1 on");

} // namespace
} // namespace validate
