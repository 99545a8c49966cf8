// The resistor module as a host sees it, loaded at run time: its value
// rules (E-series rounding, defaults), its element and solver step
// (I = V / R, destruction over the power rating, in the user's language)
// and its operating values. Arguments: the module and the conversion
// library.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "dovrel/loader.h"

namespace {

// Both expect functions add to this count and return, so a failed check does not stop the run;
// main turns the total into the exit status.
int failures = 0;

// Takes the UTF-16 units singly, so the text must lie in the BMP. A unit gives one to three bytes:
// Ω, U+03A9, becomes CE A9.
std::string utf8(std::u16string_view text)
{
    std::string out;
    for (const char32_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

void expect_text(const std::string &what, std::u16string_view got, std::u16string_view wanted)
{
    if (got == wanted) return;
    ++failures;
    std::printf("FAILED %s: \"%s\", not \"%s\"\n", what.c_str(), utf8(got).c_str(),
                utf8(wanted).c_str());
}

// Compares without a tolerance, so the wanted number must be the very double that the module
// computes. 5.0 / 1000 qualifies, as division and the literal 0.005 both round to the nearest
// double. A NaN equals nothing and counts as a failure. Seventeen digits are enough to tell two
// different doubles apart in the output.
void expect_value(const std::string &what, double got, double wanted)
{
    if (got == wanted) return;
    ++failures;
    std::printf("FAILED %s: %.17g, not %.17g\n", what.c_str(), got, wanted);
}

// A host dynamic array: its count 8 bytes before element 0, a reference
// count 4 bytes before that.
template <class T, size_t N>
struct HostArray {
    // Keeps the layout: the fields fall at offsets 0, 4, 8 and 16, which puts the references 12
    // bytes and the count 8 bytes before element 0.
    int32_t unused = 0;
    int32_t references = 1;
    int64_t count = N;
    T items[N]{};
    T *first = items;

    // The module takes the address of an array variable, itself a pointer to element 0. Setting
    // the pointer again on each call keeps it on this object's own items, even in a copied
    // HostArray. The address is good only while the object lives.
    T **variable() { return &(first = items); }
};

// Writes no terminating zero, so a text shorter than its slot relies on the slot having been
// zeroed before. The text must not be longer than the slot.
void put_text(dovrel_component &component, size_t slot, std::u16string_view text)
{
    for (size_t i = 0; i < text.size(); ++i) component.ParamTexts[slot][i] = text[i];
}

// Keeps one placed component between calls: element() fills it and step() passes it on, so
// element() has to run before step(). The api is held by reference and must stay loaded while
// calls are made.
class Resistor {
public:
    explicit Resistor(const dovrel_api &api) : api_(api) {}

    // The module edits the list in place. The buffer starts as zeros and the module is told 199 of
    // its 200 units, so the list ends in a zero; the input must be shorter than the buffer.
    std::u16string checked(std::u16string_view list, int32_t variant)
    {
        char16_t buffer[200]{};
        list.copy(buffer, list.size());
        api_.CtlValCompo(buffer, 199, variant, DOVREL_LANGUAGE_ENGLISH);
        return buffer;
    }

    std::u16string catalogue(uint16_t language)
    {
        char16_t buffer[200]{};
        api_.GetCompo(buffer, 199, language, 0);
        return buffer;
    }

    std::u16string descriptors(int32_t variant)
    {
        char16_t buffer[200]{};
        api_.GetValCompo(buffer, 199, variant, DOVREL_LANGUAGE_ENGLISH);
        return buffer;
    }

    // A placed resistor R3 of this variant and values, turned into its
    // solver element.
    dovrel_element element(uint16_t variant, std::u16string_view ohms, std::u16string_view watts)
    {
        // Clears what an earlier call left, including its parameter texts.
        components_.items[0] = dovrel_component{};
        components_.items[0].CompoVariant = variant;
        components_.items[0].CompoNumber = 3;
        api_.MakeCompo(0, 0, components_.variable(), 0, 0, 0, DOVREL_LANGUAGE_ENGLISH);
        // Slots 0 and 1 are the resistance and the power rating. They are filled after MakeCompo,
        // the order in which the C host places a component and then gives it its values.
        put_text(components_.items[0], 0, ohms);
        put_text(components_.items[0], 1, watts);
        HostArray<dovrel_element, 1> elements;
        uint16_t index = 0, counter = 0;
        // The closing null and 0 ask for an element built from the parameter texts, not from an
        // array of values converted by the host.
        api_.InitParCompo(0, 0, &index, components_.variable(), elements.variable(), 0, &counter, 0,
                          DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
        return elements.items[0];
    }

    struct Step {
        double result;
        double current;
        std::u16string messages;
    };

    // The arrays are new and zero for each call, so no step depends on an earlier one. The name in
    // a destruction message, R3, comes from the component that element() placed last, not from the
    // element passed in.
    Step step(const dovrel_element &element, uint16_t mode, double voltage, uint16_t language)
    {
        HostArray<dovrel_element, 1> elements;
        elements.items[0] = element;
        HostArray<double, 1> voltages, previous, currents, saved;
        // Twenty entries, because CalCompo reads entry 19.
        HostArray<double, 20> settings;
        voltages.items[0] = voltage;
        char16_t messages[120]{};
        double result = 0;
        uint16_t status = 0;
        api_.CalCompo(mode, components_.variable(), elements.variable(), language, 0, 0,
                      currents.variable(), saved.variable(), &result, voltages.variable(), 0,
                      previous.variable(), 0, 0, 0, 1e-3, 0, messages, 119, 0, &status,
                      settings.variable());
        return {result, currents.items[0], messages};
    }

    dovrel_op_values operating_values(const dovrel_element &element)
    {
        HostArray<dovrel_element, 1> elements;
        elements.items[0] = element;
        // Zeroed first, since the resistor's rules fill slots 1 and 2 and write nothing for an
        // element of another kind.
        dovrel_op_values record{};
        api_.CalOpera(0, elements.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 0, 0, &record);
        return record;
    }

private:
    const dovrel_api &api_;
    HostArray<dovrel_component, 1> components_;
};

void value_rules(Resistor &resistor)
{
    struct Case {
        int32_t variant;
        std::u16string_view list, checked;
    };
    // A bad series is replaced before the rounding, so the E7 row is rounded in E24, where the
    // default 1k stays as it is. An empty series still counts as the third item, so that list is
    // checked, whereas a list of two items returns early. In E3, 3.9 lies 0.8 from 4.7 but 1.7
    // from 2.2.
    static const Case cases[] = {
        {0, u"1k;250m;E24;", u"1k;250m;E24;"},           // the defaults stay
        {1, u"1k;600m;E96;", u"1k;600m;E96;"},
        {0, u"4.6k;250m;E24;", u"4.7k;250m;E24;"},       // the nearest E24 value
        {1, u"1234;600m;E96;", u"1.24k;600m;E96;"},      // 123 lies nearer 124 than 121
        {0, u"9.6M;1;E12;", u"10M;1;E12;"},              // past 8.2 into the next decade
        {0, u"3.9;0;E3;", u"4.7;0;E3;"},
        {0, u"4.6k;250m;;", u"4.6k;250m;;"},             // no series: not rounded
        {0, u"0;-1;E7;", u"1k;250m;E24;"},               // bad values get the defaults
        {1, u"abc;1e999;e96;", u"1k;600m;E96;"},
        {0, u"-5k;2;E24;", u"1k;2;E24;"},
        {0, u"1e-320;2;E24;", u"1k;2;E24;"},             // not a normal number
        {0, u"1k;2;", u"1k;2;"},                         // too few items: left alone
    };
    for (const Case &c : cases)
        expect_text("CtlValCompo of variant " + std::to_string(c.variant) + " " + utf8(c.list),
                    resistor.checked(c.list, c.variant), c.checked);
}

void texts(Resistor &resistor)
{
    expect_text("the English catalogue", resistor.catalogue(DOVREL_LANGUAGE_ENGLISH),
                u"PResistors;ICarbon film;IMetal film;");
    expect_text("the French catalogue", resistor.catalogue(12),
                u"PRésistances;ICouche carbone;ICouche métal;");
    expect_text("the German catalogue, from the English texts", resistor.catalogue(7),
                u"PResistors;ICarbon film;IMetal film;");
    // Three items per parameter: name, type letters with the default, unit. The series has an
    // empty unit, hence the two semicolons at the end.
    expect_text("the descriptors of variant 0", resistor.descriptors(0),
                u"Resistance;ft1k;Ω;Power rating;ft250m;W;Series;stE24;;");
    expect_text("the descriptors of variant 1", resistor.descriptors(1),
                u"Resistance;ft1k;Ω;Power rating;ft600m;W;Series;stE96;;");
}

void simulation(Resistor &resistor)
{
    // Both variants get the same texts, so their elements must agree; the 250m given here also
    // stands in place of metal film's own default of 600m.
    for (const uint16_t variant : {0, 1}) {
        const std::string which = "variant " + std::to_string(variant);
        const dovrel_element element = resistor.element(variant, u"1k", u"250m");
        expect_value(which + ": the element kind", element.ElemKind, 1);
        expect_value(which + ": the element's resistance", element.ElemValues[0], 1000);
        expect_value(which + ": the element's power rating", element.ElemValues[1], 0.25);

        const dovrel_op_values values = resistor.operating_values(element);
        expect_value(which + ": operating value 1, the resistance", values.OpValues[1], 1000);
        expect_value(which + ": operating value 2, the power rating", values.OpValues[2], 0.25);
    }

    const dovrel_element element = resistor.element(0, u"1k", u"250m");
    struct Case {
        uint16_t mode;
        double voltage;
        uint16_t language;
        double result, current;
        std::u16string_view messages;
    };
    // At 20 V the power is 20 * (20 / 1000) = 0.4 W, over the 0.25 W rating. The test uses the
    // voltage's magnitude, so -20 V destroys the resistor too, while the current keeps its sign.
    static const Case cases[] = {
        {2, 5.0, DOVREL_LANGUAGE_ENGLISH, 0.005, 0.005, u""},       // I = V / R
        {1, 5.0, DOVREL_LANGUAGE_ENGLISH, 5.0, 0.005, u""},         // mode 1 gives V back
        {5, 15.0, DOVREL_LANGUAGE_ENGLISH, 0.015, 0.015, u""},      // 0.225 W: within the rating
        {5, -20.0, DOVREL_LANGUAGE_ENGLISH, -0.02, -0.02, u"Resistor R3 was destroyed (W) 4.00e-1;"},
        {5, 20.0, 12, 0.02, 0.02, u"La résistance R3 a été détruite (W) 4.00e-1;"},
        {5, 20.0, 7, 0.02, 0.02, u"Resistor R3 was destroyed (W) 4.00e-1;"},
    };
    for (const Case &c : cases) {
        const std::string which = "CalCompo in mode " + std::to_string(c.mode) + " at " +
                                  std::to_string(c.voltage) + " V, language " +
                                  std::to_string(c.language);
        const Resistor::Step step = resistor.step(element, c.mode, c.voltage, c.language);
        expect_value(which + ": the step result", step.result, c.result);
        expect_value(which + ": the current", step.current, c.current);
        expect_text(which + ": the messages", step.messages, c.messages);
    }

    // A million volts across 1k would be 1e9 W, but a rating that is not above 0 ends the test
    // before any power is worked out.
    const dovrel_element unlimited = resistor.element(0, u"1k", u"0");
    expect_text("a rating of 0 is no limit", resistor.step(unlimited, 5, 1e6, DOVREL_LANGUAGE_ENGLISH).messages, u"");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: resistor_test MODULE CONVERSION-LIBRARY\n");
        return 2;
    }
    dovrel_api api;
    if (dovrel_load_with(argv[1], argv[2], &api) != DOVREL_LOAD_OK) {
        std::fprintf(stderr, "cannot load: %s\n", api.missing);
        return 1;
    }
    // Registration comes before the other calls, as in the C host. No window is given for the
    // error channel, so this test receives no error texts.
    api.PElectro(nullptr, nullptr, DOVREL_LANGUAGE_ENGLISH, dovrel_module_table(&api));
    Resistor resistor(api);
    value_rules(resistor);
    texts(resistor);
    simulation(resistor);
    // Comes after the last call through the Resistor, whose reference to the api is of no use from
    // here on.
    dovrel_unload(&api);
    std::printf("%s\n", failures == 0 ? "all passed" : "failures");
    return failures == 0 ? 0 : 1;
}
