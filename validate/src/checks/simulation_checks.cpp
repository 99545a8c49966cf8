// Simulation: element construction, the solver step on the elements the
// module evaluates and on all others, and the operating values.
#include <cmath>

#include "host_support.h"
#include "simulation_support.h"

namespace validate {
namespace {

// Each variant gets one InitParCompo call that builds element 1 of three from component 1 of two.
// The arrays around the target are compared bytewise with their state before the call, so a write
// to a component or to a neighbouring element fails the check.
void check_construction(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    hostkit::ErrorWindow &window = context.registered_window();
    const auto &variants = context.family().variants;
    for (size_t v = 0; v < variants.size(); ++v) {
        const std::string where = "variant " + std::to_string(v);
        hostkit::HostArray<dovrel_component> components(
            2, component_of(static_cast<uint16_t>(v), variants[v].default_list(), 0x21));
        // The copy has to be taken before the call, since it is the only record of what the
        // components held.
        const std::vector<std::byte> components_before = components.bytes();
        const auto pattern = filled<dovrel_element>(0x6B);
        // Three elements put the target between two neighbours, so a write one place too low or
        // too high lands in a known pattern.
        hostkit::HostArray<dovrel_element> elements(3, pattern);
        // The index and the counter start at different values on purpose. An element numbered from
        // the index instead of the counter would carry 1 or 2, not the expected 6.
        uint16_t index = 1, counter = 5;
        const uint8_t result = m.InitParCompo(0, 1, &index, components.variable(),
                                              elements.variable(), 0, &counter, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
        require(result == 1, where + ": InitParCompo returned " + std::to_string(result));
        require(counter == 6, where + ": the element counter went from 5 to " + std::to_string(counter));
        require(index == 1, where + ": the element index came back as " + std::to_string(index));
        require(components.bytes() == components_before, where + ": InitParCompo wrote a component record");
        require(bytes_of(elements[0]) == bytes_of(pattern) && bytes_of(elements[2]) == bytes_of(pattern),
                where + ": InitParCompo wrote another element");
        const dovrel_element &built = elements[1];
        // Only the ranges of element_fields() may differ from the 0x6B pattern; the result names
        // the other bytes that changed and is empty when there are none.
        const std::string written = written_outside(pattern, built, element_fields());
        require(written.empty(), where + ": InitParCompo wrote the host's bytes " + written);
        // The counter is raised first and its new value is stored: starting from 5, the element
        // and both entry numbers must read 6.
        require(built.ElemNumber == 6 && built.EntryANumber == 6 && built.EntryBNumber == 6,
                where + ": the element does not carry the counter's new value");
        require(built.ElemCompoIndex == 1, where + ": the element names the component " +
                                               std::to_string(built.ElemCompoIndex));
    }
    // The loop never clears the window, so this one test after it covers the calls for all the
    // variants.
    require_no_reports(window, "InitParCompo reported ");
}
RegisterCheck construction_check(Area::simulation, "construction", check_construction,
                                 "InitParCompo from each variant's defaults builds the named element, counts it, and writes "
                                 "nothing else (the host's bytes of the element included)");

// Runs each evaluated element through the range of modes with two voltages and two capacities. For
// each combination one StepArrays is stepped while a second, built from the same arguments, stays
// as it was; the differences between them are what CalCompo wrote.
void check_step(Context &context)
{
    hostkit::ErrorWindow &window = context.registered_window();
    bool any = false;
    for (const BuiltElement &built : build_elements(context)) {
        // Elements that the module does not evaluate have to be refused with a report, which
        // check_other_kinds tests.
        if (!evaluates(context, window, built.element)) continue;
        any = true;
        const std::string where = "variant " + std::to_string(built.variant);
        // The loop counts through the mode values, so it relies on the constants between these two
        // being consecutive. A value inside the range without a case in stated_writes would be
        // allowed no writes at all.
        for (uint16_t mode = DOVREL_MODE_VOLTAGE; mode <= DOVREL_MODE_STATUS_ONLY; ++mode) {
            for (const double voltage : {5.0, -1e6}) {
                // With "ab" already in the buffer, capacity 200 leaves 198 units for texts, while
                // capacity 2 is full from the start and must take nothing more.
                for (const int32_t capacity : {200, 2}) {
                    StepArrays arrays(built.element, voltage);
                    const StepArrays before(built.element, voltage);
                    // evaluates and the earlier rounds use the same window, so it is emptied here
                    // to let the test below see this step's reports alone.
                    window.clear();
                    const uint8_t result = arrays.step(context, mode, capacity);
                    const std::string call = where + ", mode " + std::to_string(mode) +
                                             ", V " + std::to_string(voltage);
                    require(result == 0, call + ": CalCompo returned " + std::to_string(result));
                    require_no_reports(window, call + ": CalCompo reported ");
                    // The permission depends on the mode alone, not on the voltage or the
                    // capacity.
                    const StepWrites allowed = stated_writes(mode);
                    const std::string unstated = arrays.unstated_writes(before, allowed);
                    require(unstated.empty(), call + ": CalCompo wrote " + unstated);
                    const std::u16string text = arrays.message_text();
                    // With the start position 0, rfind can match only at the beginning, so this
                    // asks whether the text still starts with "ab".
                    require(text.rfind(u"ab", 0) == 0, call + ": the message buffer lost its text");
                    // The lower bound of 2 stands for the "ab" that is there before the step; for
                    // the capacities 200 and 2 the limit is the capacity itself.
                    require(text.size() <= static_cast<size_t>(std::max(capacity, 2)),
                            call + ": the message text grew past its capacity");
                    // One unit past the capacity is left for the terminator: at capacity 2 the
                    // zero may sit at unit 2, and the filler must be intact from unit 3 on.
                    require(arrays.message_untouched_past(capacity), call + ": CalCompo wrote past the message capacity");
                }
            }
        }
    }
    // Without this a module that evaluates nothing would pass although no step was tested.
    if (!any) throw CheckNotApplicable("the module evaluates none of its variants' elements");
}
RegisterCheck step_check(Area::simulation, "step", check_step,
                         "CalCompo on an element that the module evaluates writes only the stated entries in each "
                         "analysis mode, and appends to the message buffer within its capacity");

// Finds out first what a step appends when there is plenty of room, then repeats the step with the
// same element, mode and voltage in tighter buffers. The text expected there is the old content
// followed by as much of the full text as fits. This needs a step whose text does not depend on
// what the buffer holds.
void check_message_appends(Context &context)
{
    hostkit::ErrorWindow &window = context.registered_window();
    bool any = false;
    for (const BuiltElement &built : build_elements(context)) {
        if (!evaluates(context, window, built.element)) continue;
        for (uint16_t mode = DOVREL_MODE_VOLTAGE; mode <= DOVREL_MODE_STATUS_ONLY; ++mode) {
            for (const double voltage : {5.0, -1e6, 1e6}) {
                const std::string call = "variant " + std::to_string(built.variant) + ", mode " +
                                         std::to_string(mode) + ", V " + std::to_string(voltage);
                // What the step appends to an empty buffer with room.
                StepArrays roomy(built.element, voltage);
                // The constructor puts "ab" into the buffer; emptying it makes the text read back
                // below the appended part alone.
                roomy.set_message(u"");
                roomy.step(context, mode, StepArrays::message_room);
                const std::u16string appended = roomy.message_text();
                // Many steps may have nothing to say; those cannot show how a text is cut and do
                // not count towards any.
                if (appended.empty()) continue;
                any = true;
                const auto length = static_cast<int32_t>(appended.size());
                // The last two capacities follow the text. For 20 appended units they are 11,
                // which cuts the text even in an empty buffer, and 23, which holds it whole with 3
                // units to spare.
                for (const int32_t capacity : {1, 2, 10, length / 2 + 1, length + 3}) {
                    // At capacity 10 the fills are 0, 1, 3, 5, 9, 10 and 12, so the buffer is
                    // empty, partly filled, one short of full, full, and beyond its capacity. At
                    // small capacities some fills coincide and are simply run again.
                    for (const int32_t fill : {0, 1, 3, capacity / 2, capacity - 1, capacity, capacity + 2}) {
                        // The old text and its terminator must fit into the buffer, whatever
                        // capacity is passed to the step.
                        if (fill < 0 || fill + 1 >= StepArrays::message_room) continue;
                        const std::u16string before(static_cast<size_t>(fill), u'x');
                        StepArrays arrays(built.element, voltage);
                        arrays.set_message(before);
                        // Nothing below reads the window; the step's result is judged by the
                        // buffer alone.
                        window.clear();
                        arrays.step(context, mode, capacity);
                        // At capacity 10, 9 units already there leave room for 1, and 12 leave
                        // none. The comparison comes before the subtraction because a negative
                        // difference would turn into a huge size_t.
                        const size_t room = capacity > fill ? static_cast<size_t>(capacity - fill) : 0;
                        // substr stops at the end of the string, so a room larger than the text
                        // yields the whole text.
                        const std::u16string expected = before + appended.substr(0, room);
                        const std::string where = call + ", capacity " + std::to_string(capacity) +
                                                  ", " + std::to_string(fill) + " units already there";
                        require(arrays.message_text() == expected,
                                where + ": the text is " + std::to_string(arrays.message_text().size()) +
                                    " units " + quoted(arrays.message_text()) + ", not " + quoted(expected));
                        // When the old text is longer than the capacity, its own end is the limit:
                        // at capacity 10 with 12 units, the terminator belongs at unit 12 and the
                        // filler must start at unit 13.
                        require(arrays.message_untouched_past(std::max(capacity, fill)),
                                where + ": CalCompo wrote past the text's end");
                    }
                }
            }
        }
    }
    if (!any) throw CheckNotApplicable("no step of the module's elements appends a text");
}
RegisterCheck message_appends_check(Area::simulation, "message-appends", check_message_appends,
                                    "CalCompo appends its texts to a partly filled message buffer within the capacity, at every "
                                    "fill level from empty to full and past it, in each analysis mode");

// Sorts the built elements by whether the module evaluates them, then expects a refusal in two
// cases: an element not evaluated in any of the known modes, and an evaluated element in a mode
// outside them.
void check_other_kinds(Context &context)
{
    hostkit::ErrorWindow &window = context.registered_window();
    std::vector<std::pair<std::string, dovrel_element>> refused;
    std::vector<dovrel_element> evaluated;
    for (const BuiltElement &built : build_elements(context)) {
        if (evaluates(context, window, built.element)) evaluated.push_back(built.element);
        else refused.emplace_back("variant " + std::to_string(built.variant), built.element);
    }
    // The lowest and the highest kind are added to the refused ones, unless an evaluated element
    // has that very kind, for then the module is right to accept it.
    for (const uint16_t kind : {uint16_t{0}, uint16_t{0xFFFF}}) {
        bool taken = false;
        for (const dovrel_element &element : evaluated) taken = taken || element.ElemKind == kind;
        if (taken) continue;
        // Where possible this is a copy of an evaluated element with nothing but the kind changed,
        // so the kind alone can cause the refusal. With no evaluated element at hand, a
        // zero-filled one serves.
        dovrel_element element = evaluated.empty() ? filled<dovrel_element>(0) : evaluated.front();
        element.ElemKind = kind;
        refused.emplace_back("kind " + std::to_string(kind), element);
    }
    // A refusal means a return value of 1, exactly one report and no change at all.
    const auto check_refused = [&](const std::string &call, const dovrel_element &element, uint16_t mode) {
        StepArrays arrays(element, 5.0);
        const StepArrays before(element, 5.0);
        window.clear();
        const uint8_t result = arrays.step(context, mode, 200);
        require(result == 1, call + ": CalCompo returned " + std::to_string(result));
        require(window.texts().size() == 1, call + ": CalCompo made " +
                                                std::to_string(window.texts().size()) + " reports, not 1");
        // A default StepWrites permits nothing, so even the step result and the status word have
        // to keep their starting values.
        const std::string unstated = arrays.unstated_writes(before, StepWrites{});
        require(unstated.empty(), call + ": CalCompo wrote " + unstated);
    };
    for (const auto &[name, element] : refused)
        for (uint16_t mode = DOVREL_MODE_VOLTAGE; mode <= DOVREL_MODE_STATUS_ONLY; ++mode)
            check_refused(name + ", mode " + std::to_string(mode), element, mode);
    // The first two modes lie directly below and above the known range, the others far outside it.
    // The elements are ones the module accepts in mode 2, so the mode is the reason for the
    // refusal.
    for (const dovrel_element &element : evaluated)
        for (const uint16_t mode : {uint16_t{0}, uint16_t{DOVREL_MODE_STATUS_ONLY + 1}, uint16_t{100}, uint16_t{65535}})
            check_refused("an evaluated element in mode " + std::to_string(mode), element, mode);
}
RegisterCheck other_kinds_check(Area::simulation, "other-kinds", check_other_kinds,
                                "CalCompo on an element of any other kind, or in an unknown analysis mode, reports once and "
                                "writes nothing");

// Calls CalOpera twice for each element, on records filled with different bytes. Comparing each
// record with its fill shows writes to the host's bytes, and comparing the two results shows
// fields that were left unwritten.
void check_operating_values(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    hostkit::ErrorWindow &window = context.registered_window();
    const std::optional<int> declared = context.declared().operating_values;
    std::vector<BuiltElement> elements = build_elements(context);
    // The variant 0xFFFF marks the made-up element for the messages below. It copies the first
    // built element, so build_elements must have returned at least one.
    BuiltElement other{0xFFFF, elements.front().element};
    other.element.ElemKind = 0xFFFF;
    elements.push_back(other);
    for (const BuiltElement &built : elements) {
        const bool evaluated = evaluates(context, window, built.element);
        const std::string where = built.variant == 0xFFFF ? std::string("kind 65535")
                                                           : "variant " + std::to_string(built.variant);
        hostkit::HostArray<dovrel_element> table(2, built.element);
        std::vector<dovrel_op_values> results;
        // 0x3C and 0xC3 differ in every bit, so a byte that CalOpera leaves alone cannot be equal
        // in the two records.
        for (const unsigned char fill : {0x3C, 0xC3}) {
            const auto start = filled<dovrel_op_values>(fill);
            dovrel_op_values record = start;
            require(m.CalOpera(0, table.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 1, 0, &record) == 0,
                    where + ": CalOpera did not return 0");
            const Fields host = op_values_host_bytes();
            const std::vector<unsigned char> now = bytes_of(record), then = bytes_of(start);
            // The ranges exclude their upper end, hence the last - 1 in the message.
            for (const auto &[first, last] : host)
                require(std::equal(now.begin() + first, now.begin() + last, then.begin() + first),
                        where + ": CalOpera wrote the host's bytes " + std::to_string(first) + " to " +
                            std::to_string(last - 1));
            results.push_back(record);
        }
        const dovrel_op_values &record = results[0];
        // The host's bytes are left out because they keep their fills and are therefore bound to
        // differ.
        require(written_outside(results[0], results[1], op_values_host_bytes()).empty(),
                where + ": the record's fields depend on what it held before");
        // Slot 0 and the slots past the family's count stay 0.0; the
        // family's own slots hold finite values.
        const size_t count = evaluated ? static_cast<size_t>(declared.value_or(7)) : 0;
        for (size_t slot = 0; slot < 8; ++slot) {
            const std::string holds = where + ": OpValues slot " + std::to_string(slot) + " holds " +
                                      std::to_string(record.OpValues[slot]);
            if (slot >= 1 && slot <= count) {
                require(std::isfinite(record.OpValues[slot]), holds);
                continue;
            }
            const double zero = 0.0;
            // The bytes are compared because == would also accept -0.0.
            require(std::memcmp(&record.OpValues[slot], &zero, sizeof zero) == 0,
                    holds + (evaluated ? ", past the family's " + std::to_string(count) + " values" : ""));
        }
        // The two long fields are reset to -1, the other three to zero. This holds for refused
        // elements as well as evaluated ones.
        require(record.OpAuxWord == 0 && record.OpAuxValueA == 0 && record.OpAuxValueB == 0 &&
                    record.OpAuxLongA == -1 && record.OpAuxLongB == -1,
                where + ": the auxiliary fields are not reset");
    }
}
RegisterCheck operating_values_check(Area::simulation, "operating-values", check_operating_values,
                                     "CalOpera resets every field of the record and no other byte; only an element that the "
                                     "module evaluates reports values, in slots 1 to the declared count");

} // namespace
} // namespace validate
