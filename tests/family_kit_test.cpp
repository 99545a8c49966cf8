// A module made of the kit and a second family (tests/second_family): what
// the exports give comes from that family's table and data files alone,
// its error texts name its own file, and it shares no state with Dovrel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "family_modules.h"
#include "hostkit/exports.h"
#include "support/host_fixture.h"
#include "support/step_call.h"

namespace {

using namespace dovrel::test;

const hostkit::ModuleExports &second_family() { return family_module("Resist"); }

// CalCompo of the module on element 0, with arrays long enough for every
// mode.
uint8_t step_on(const hostkit::ModuleExports &x, uint16_t mode,
                HostArray<dovrel_component> &components, HostArray<dovrel_element> &elements,
                double *result)
{
    HostArray<double> entries(DOVREL_SETTINGS_RESISTANCE_ENTRY + 1, 0.0);
    uint16_t status = 0;
    std::u16string messages(10, u'\0');
    return StepCall{.mode = mode,
                    .components = components.variable(),
                    .elements = elements.variable(),
                    .currents = entries.variable(),
                    .saved_voltages = entries.variable(),
                    .step_result = result,
                    .voltages = entries.variable(),
                    .previous_voltages = entries.variable(),
                    .messages = messages.data(),
                    .message_capacity = 9,
                    .status = &status,
                    .settings = entries.variable(),
                    .module = x.CalCompo}();
}

void register_with_unitconv(const ErrorWindow &window)
{
    ModuleTable table;
    table.add(u"unitconv.dll", reinterpret_cast<uint64_t>(unitconv_module()));
    second_family().PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, table.variable());
}

TEST(SecondFamily, CatalogueDescriptorsListingAndIdentityFromItsTable)
{
    const hostkit::ModuleExports &x = second_family();
    std::u16string buffer(100, u'#');
    x.GetCompo(buffer.data(), 99, DOVREL_LANGUAGE_ENGLISH, 0);
    EXPECT_EQ(buffer.c_str(), std::u16string(u"PResistors;IFixed;"));
    x.GetValCompo(buffer.data(), 99, 0, DOVREL_LANGUAGE_ENGLISH);
    EXPECT_EQ(buffer.c_str(), std::u16string(u"Resistance;ft1k;Ω;"));
    EXPECT_EQ(x.GetTypOp(), 7);
    EXPECT_EQ(x.RInCompo(0, 0, 0, 0), 0);

    struct Case {
        int32_t line;
        std::u16string text;
    } lines[] = {
        {0, u"Parts: Resistors."},
        {1, u"Fixed"},
        {2, u"Resist XYZ V1.0 www.example.test/r Resistance module"},
    };
    for (const Case &c : lines) {
        double first = 7, second = 7;
        uint8_t end = 7;
        EXPECT_EQ(x.PrintCompo(0, buffer.data(), 99, c.line, DOVREL_LANGUAGE_ENGLISH, 0, &first, &second, &end), 0);
        EXPECT_EQ(buffer.c_str(), c.text) << c.line;
        EXPECT_EQ(end, 0) << c.line;
    }
    double first = 7, second = 7;
    uint8_t end = 7;
    x.PrintCompo(0, buffer.data(), 99, 3, DOVREL_LANGUAGE_ENGLISH, 0, &first, &second, &end);
    EXPECT_EQ(end, 1);

    uint8_t texts[5][256];
    x.Identity(texts[0], 255, texts[1], 255, texts[2], 255, texts[3], 255, texts[4], 255);
    EXPECT_EQ(std::string(texts[4] + 1, texts[4] + 1 + texts[4][0]), "Resist");
}

TEST(SecondFamily, SymbolElementAndErrorTextsFromItsTable)
{
    const hostkit::ModuleExports &x = second_family();
    ErrorWindow window;
    // Registered without the conversion library: the value check reports,
    // naming this module's file.
    x.PElectro(nullptr, window.handle(), DOVREL_LANGUAGE_ENGLISH, nullptr);
    std::u16string list = u"1k;";
    x.CtlValCompo(list.data(), static_cast<int32_t>(list.size()), 0, DOVREL_LANGUAGE_ENGLISH);
    EXPECT_EQ(window.texts(),
              std::vector<std::u16string>{u"0101;Resist.dll; StrToStrVix=NIL, error = 3"});
    window.clear();

    HostArray<dovrel_component> components(1, make_component(0, {u"2.2k"}));
    EXPECT_EQ(x.MakeCompo(0, 0, components.variable(), 0, 0, 0, DOVREL_LANGUAGE_ENGLISH), 1);
    const dovrel_component &placed = components.data()[0];
    EXPECT_EQ(placed.SymbolWidth, 16);
    EXPECT_EQ(placed.SymbolHeight, 8);
    EXPECT_EQ(placed.PinCount, 2);
    EXPECT_EQ(placed.Pins[1].PinX, 15);
    EXPECT_EQ(placed.Pins[1].PinY, 4);
    EXPECT_EQ(std::u16string(placed.NamePrefix, placed.NamePrefix + 4), std::u16string(u"Res\0", 4));

    dovrel_control control{};
    EXPECT_EQ(x.TypeCompoVisual(&placed, &control, 0), 0);

    register_with_unitconv(window);
    HostArray<dovrel_element> elements(1);
    uint16_t element_index = 0, counter = 0;
    EXPECT_EQ(x.InitParCompo(0, 0, &element_index, components.variable(), elements.variable(), 0,
                             &counter, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0),
              1);
    const dovrel_element &element = elements.data()[0];
    EXPECT_EQ(element.ElemKind, 40);
    EXPECT_EQ(element.ElemTag, 0x1234u);
    EXPECT_EQ(element.ElemValues[0], 2200.0);

    // Its element is not the kind that steps.
    double result = 7;
    EXPECT_EQ(step_on(x, DOVREL_MODE_CHECKING, components, elements, &result), 1);
    EXPECT_EQ(window.texts(),
              std::vector<std::u16string>{u"0101;Resist.dll; RNumCompo, error = 8"});
}

// The family sets none of the hooks: each export does the kit's default.
TEST(SecondFamily, HooksLeftNullGetTheKitsDefaults)
{
    const hostkit::ModuleExports &x = second_family();
    ErrorWindow window;
    register_with_unitconv(window);

    // No value rules: the list comes back as it went in, even a bad one.
    std::u16string list = u"no number;x;";
    x.CtlValCompo(list.data(), static_cast<int32_t>(list.size()), 0, DOVREL_LANGUAGE_ENGLISH);
    EXPECT_EQ(list, u"no number;x;");

    // No evaluated element: even an element of the table's stepping kind
    // (0, left unset) is refused, in every mode.
    HostArray<dovrel_component> components(1, make_component(0, {u"1k"}));
    HostArray<dovrel_element> elements(1);
    for (uint16_t mode : {DOVREL_MODE_TRANSIENT, DOVREL_MODE_CHECKING, DOVREL_MODE_STATUS_ONLY}) {
        double result = 7;
        EXPECT_EQ(step_on(x, mode, components, elements, &result), 1) << mode;
        EXPECT_EQ(result, 7) << mode;
    }
    EXPECT_EQ(window.texts(), std::vector<std::u16string>(
                                  3, u"0101;Resist.dll; RNumCompo, error = 8"));

    // No operating values: the record as the reset leaves it.
    dovrel_op_values record;
    std::memset(&record, 0x77, sizeof record);
    EXPECT_EQ(x.CalOpera(0, elements.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 0, 0, &record), 0);
    for (double value : record.OpValues) EXPECT_EQ(value, 0.0);
    EXPECT_EQ(record.OpAuxLongA, -1);
    EXPECT_EQ(record.OpAuxLongB, -1);
}

} // namespace
