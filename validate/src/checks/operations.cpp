/*
 * Turns calls of the module's exports into named operations that each return what the call
 * produced as one byte string, so that runs can be compared by plain equality. Every operation
 * sets up its own buffers, records and arrays anew and presets them with fixed values, which makes
 * unwritten bytes the same from run to run. The first list covers the exports with ordinary data
 * and is run through once at the end to learn its reports; the second only feeds extreme value
 * lists to the value check. The operations refer to the context, so it must outlive them.
 */
#include "operations.h"

#include <random>

#include "hostkit/bitmap_pixels.h"
#include "simulation_support.h"

namespace validate {

namespace {

using hostkit::outcome_bytes;

// Takes over the picture: it is released here, after its pixels are copied, and the caller must
// not use it again. A null picture gives "none", and one that cannot be decoded gives "picture"
// with no pixels behind it, so the two stay apart.
std::string picture_bytes(const hostkit::ModuleExports &m, dovrel_bitmap picture)
{
    std::string bytes = picture == nullptr ? "none" : "picture";
    if (const auto pixels = hostkit::decode_bitmap(picture))
        bytes += std::string(reinterpret_cast<const char *>(pixels->rgb.data()), pixels->rgb.size() * 4);
    m.SupImage(&picture);
    return bytes;
}

} // namespace

std::vector<Operation> family_operations(Context &context, hostkit::ErrorWindow &window,
                                         uint16_t language)
{
    const hostkit::ModuleExports &m = context.module();
    const Family &family = context.family();
    const size_t variants = family.variants.size();
    std::vector<Operation> ops;
    const auto add = [&](std::string name, std::function<std::string()> run) {
        ops.push_back({std::move(name), std::move(run)});
    };

    // Returns all 5 x 260 = 1300 bytes and not just the texts, so a write behind the stated
    // capacity of 255 changes the outcome too.
    add("Identity", [&m] {
        unsigned char buffers[5][260] = {};
        m.Identity(buffers[0], 255, buffers[1], 255, buffers[2], 255, buffers[3], 255, buffers[4], 255);
        return std::string(reinterpret_cast<const char *>(buffers), sizeof buffers);
    });
    add("GetCompo", [&m, language] {
        return outcome_bytes(fetch_text([&](dovrel_char *b, int32_t c) { m.GetCompo(b, c, language, 0); }, 300));
    });
    add("GetTypOp and RInCompo", [&m] {
        return std::to_string(m.GetTypOp()) + "/" + std::to_string(m.RInCompo(1, 2, 3, 4));
    });
    for (int32_t line = 0; line <= static_cast<int32_t>(variants) + 2; ++line)
        add("PrintCompo line " + std::to_string(line), [&m, line, language] {
            dovrel_char buffer[300] = {};
            // The numbers and the flag start at 7, so the outcome tells a value left alone from
            // one set to zero.
            double first = 7, second = 7;
            uint8_t end = 7;
            const uint8_t result = m.PrintCompo(0, buffer, 290, line, language, 0, &first, &second, &end);
            return outcome_bytes(std::u16string_view(buffer)) + outcome_bytes(first) + outcome_bytes(second) + outcome_bytes(end) + outcome_bytes(result);
        });
    // Goes one index beyond the number of variants: two variants give the calls 0, 1 and 2.
    for (int32_t index = 0; index <= static_cast<int32_t>(variants); ++index)
        add("ImagCompo " + std::to_string(index), [&m, index] {
            dovrel_bitmap picture = nullptr;
            m.ImagCompo(index, &picture, 0);
            return picture_bytes(m, picture);
        });

    // Built once for all variants and indexed by variant number below, which relies on one element
    // per variant in the catalogue's order.
    const std::vector<BuiltElement> built = build_elements(context);
    for (size_t v = 0; v < variants; ++v) {
        const auto variant = static_cast<int32_t>(v);
        const std::string which = " of variant " + std::to_string(v);
        const std::u16string defaults = family.variants[v].default_list();
        const dovrel_component component = component_of(static_cast<uint16_t>(v), defaults, 0x44);
        add("GetValCompo" + which, [&m, variant, language] {
            return outcome_bytes(fetch_text([&](dovrel_char *b, int32_t c) { m.GetValCompo(b, c, variant, language); }, 300));
        });
        // A list with the right number of values but doubtful ones, alternating by position: three
        // parameters give "2.2k;#;2.2k;". A variant without parameters gets an empty list.
        std::u16string odd;
        for (size_t k = 0; k < family.variants[v].parameters.size(); ++k) odd += k % 2 ? u"#;" : u"2.2k;";
        for (const std::u16string &list : {defaults, odd})
            add("CtlValCompo" + which + " " + quoted(list), [&context, list, variant, language] {
                return outcome_bytes(checked_list(context, list, variant, 200, language));
            });
        // The export takes a writable record, so each run works on a fresh copy of the captured
        // one. Without it, a change made by one run would become the input of the next.
        add("DonneCompo" + which, [&m, component] {
            dovrel_component record = component;
            dovrel_bitmap picture = nullptr;
            m.DonneCompo(&picture, &record, 1);
            return picture_bytes(m, picture) + outcome_bytes(record);
        });
        add("PointCompo" + which, [&m, component] {
            dovrel_component record = component;
            m.PointCompo(&record);
            return outcome_bytes(record);
        });
        // Three exports share one operation, and the record is put back between them so that each
        // starts from the same component and not from what the previous call left.
        add("MakeCompo, ChangeCompo and NumChgCompo" + which, [&m, component, language] {
            hostkit::HostArray<dovrel_component> components(1, component);
            std::string out = std::to_string(m.MakeCompo(0, 0, components.variable(), 0, 0, 0, language));
            out += outcome_bytes(components[0]);
            components[0] = component;
            out += std::to_string(m.ChangeCompo(0, 0, 0, components.variable(), 0, 0, language));
            components[0] = component;
            out += std::to_string(m.NumChgCompo(0, 0, 0, components.variable(), 0, 0));
            return out + outcome_bytes(components[0]);
        });
        add("TypeCompoVisual" + which, [&m, component] {
            // The filler makes control fields that the module leaves alone come out as fixed bytes
            // instead of stack contents.
            auto control = filled<dovrel_control>(0x55);
            const uint8_t result = m.TypeCompoVisual(&component, &control, 0);
            return outcome_bytes(control) + outcome_bytes(result);
        });
        add("InitParCompo" + which, [&m, component, language] {
            hostkit::HostArray<dovrel_component> components(1, component);
            hostkit::HostArray<dovrel_element> elements(1, filled<dovrel_element>(0x66));
            // Starts at 41, so a built element shows in the outcome as 42. Counter and element are
            // local to the run, which keeps repeated runs from numbering on.
            uint16_t index = 0, counter = 41;
            const uint8_t result = m.InitParCompo(0, 0, &index, components.variable(), elements.variable(),
                                                  0, &counter, 0, language, nullptr, 0);
            return outcome_bytes(elements[0]) + outcome_bytes(counter) + outcome_bytes(result);
        });
        const dovrel_element element = built[v].element;
        // Three modes at two voltages give six operations per variant. The last mode lies one past
        // the highest known code, so the refusal of a step is among the outcomes as well. The
        // arrays are made inside the operation because a step writes into them.
        for (const uint16_t mode : {uint16_t{DOVREL_MODE_TRANSIENT}, uint16_t{DOVREL_MODE_CHECKING},
                                    uint16_t{DOVREL_MODE_STATUS_ONLY + 1}})
            for (const double voltage : {5.0, -63.5e3})
                add("CalCompo" + which + " in mode " + std::to_string(mode) + " at " + std::to_string(voltage),
                    [&context, element, mode, voltage, language] {
                        StepArrays arrays(element, voltage);
                        const uint8_t result = arrays.step(context, mode, 200, 0, language);
                        return outcome_bytes(arrays.message_text()) + arrays.digest() + outcome_bytes(result);
                    });
        add("CalOpera" + which, [&m, element, language] {
            hostkit::HostArray<dovrel_element> elements(1, element);
            auto record = filled<dovrel_op_values>(0x77);
            const uint8_t result = m.CalOpera(0, elements.variable(), 0, 0, language, 0, 0, 0, &record);
            return outcome_bytes(record) + outcome_bytes(result);
        });
    }

    // Has to come after the last addition, since only operations already in the list are run and
    // have their reports learned.
    hostkit::learn_reports(ops, window);
    return ops;
}

std::vector<Operation> hostile_value_operations(Context &context, uint16_t language)
{
    std::vector<Operation> ops;
    const auto &variants = context.family().variants;
    // 1e308 is close to the largest double and 1e999 is beyond it, while 1e-320 is subnormal and
    // becomes zero when the processor flushes such values. The empty item leaves a value blank.
    static const std::u16string_view items[] = {u"1e308", u"-1e308", u"1e-320", u"nan", u"inf",
                                                u"0", u"-0", u"abc", u"1e-300", u"1e999", u""};
    for (size_t v = 0; v < variants.size(); ++v)
        for (const std::u16string_view item : items) {
            std::u16string list;
            // Gives every parameter the same item, so two parameters with "nan" make "nan;nan;"
            // and with the empty item ";;". Eleven items mean eleven operations per variant.
            // Unlike the first list, this one is returned without having been run.
            for (size_t k = 0; k < variants[v].parameters.size(); ++k) list += std::u16string(item) + u";";
            const auto variant = static_cast<int32_t>(v);
            ops.push_back({"CtlValCompo of variant " + std::to_string(v) + " " + quoted(list),
                           [&context, list, variant, language] {
                               return outcome_bytes(checked_list(context, list, variant, 200, language));
                           }});
        }
    return ops;
}

} // namespace validate
