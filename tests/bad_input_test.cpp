// Bad input at every export: null array variables, indices and capacities
// at their extremes, texts without a terminator within their capacity,
// NaN and infinities. Whatever the call then does (its result, its cut or
// its failure is tested in the export's own suite), afterwards the
// module-wide lock is free, no caller buffer is written outside its
// bounds, and no host array's header or the bytes behind its last element
// have changed.
//
// A capacity of 2147483647 is only given where the module writes a short
// text and reads up to a terminator: the buffer has room for everything
// the module may write, though not for the whole capacity.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "hardening_support.h"
#include "support/host_fixture.h"
#include "support/step_call.h"

namespace {

using namespace dovrel::test;

// A Unicode noncharacter and not zero, so this filler neither ends a text nor looks like a
// character that a call wrote.
constexpr char16_t unwritten = u'\xFFFE';

// Everything that a call may be handed, the host's arrays with their
// headers and the bytes behind them, and the caller's buffers between
// guards.
struct Host {
    // Builds a host that is usable as it stands, so that each case need only spoil the one thing
    // it is about. Component 0 and element 0 are well formed; component 1 holds the bad record,
    // ready for the cases that ask for it.
    Host()
    {
        components[0] = make_component(DOVREL_VARIANT_POLARIZED, {u"10µ", u"50", u"E24", u"30"});
        // Variant 0xFFFF serves the cases for a variant without a symbol. The texts are ones that
        // a number parser may accept as NaN or infinity instead of rejecting them.
        components[1] = make_component(0xFFFF, {u"nan", u"inf", u"E0", u"nan"}, 0x3C);
        for (size_t i = 0; i < 2; ++i) {
            // Filling the whole record first gives the fields that are not set below a known
            // nonzero pattern instead of indeterminate bytes.
            elements[i] = filled<dovrel_element>(0x6B);
            elements[i].ElemKind = i == 0 ? DOVREL_KIND_POLARIZED : DOVREL_KIND_STANDARD;
            // Both elements belong to component 0, the well-formed one, so a step on either index
            // does not depend on component 1.
            elements[i].ElemCompoIndex = 0;
            elements[i].ElemValues[0] = 1e-5;
            elements[i].ElemValues[1] = 50.0;
        }
        // Against the 50.0 set as element 0's limit above, -63.5 is too large in magnitude and
        // also reversed for a polarized element.
        voltages[0] = -63.5; // both destruction texts are due
        // CalCompo appends to its message buffer, so the buffer has to begin as a terminated,
        // empty text. Cases that need no terminator overwrite this one.
        text.put(u"");
        module_table.add(conversion_entry_name(), reinterpret_cast<uint64_t>(unitconv_module()));
    }
    ~Host()
    {
        // ImagCompo and DonneCompo may leave a picture here. It is given back only after the
        // loop's checks have run, since the Host lives until the end of its iteration.
        if (bitmap != nullptr) SupImage(&bitmap);
    }

    // The bytes around the elements of every host array.
    std::vector<std::byte> surroundings()
    {
        std::vector<std::byte> bytes;
        // Takes only the outermost 16 bytes at each end and leaves out the elements between them,
        // because a call may rightly change those. Eight arrays give 8 × 32 = 256 bytes. Each
        // array's bytes() must hold at least 16 bytes for the iterator arithmetic to be valid. The
        // module table is not included, so a case may alter its header without upsetting the
        // comparison.
        const auto add = [&](const std::vector<std::byte> &all) {
            bytes.insert(bytes.end(), all.begin(), all.begin() + 16);
            bytes.insert(bytes.end(), all.end() - 16, all.end());
        };
        add(components.bytes());
        add(elements.bytes());
        for (auto *array : {&currents, &saved, &voltages, &previous, &settings, &values})
            add(array->bytes());
        return bytes;
    }

    // Runs one CalCompo step on this host's arrays. Only the arguments that the cases vary are
    // parameters; the settings array is among them so that a case can pass one of another length.
    // Members of StepCall not named here keep their defaults, and the named ones must stay in the
    // order of their declaration.
    uint8_t step(uint16_t mode, int32_t element_index, int32_t value_index, int32_t capacity,
                 double **settings_variable)
    {
        return StepCall{.mode = mode,
                        .components = components.variable(),
                        .elements = elements.variable(),
                        .element_index = element_index,
                        .currents = currents.variable(),
                        .saved_voltages = saved.variable(),
                        .step_result = &result,
                        .voltages = voltages.variable(),
                        .value_index = value_index,
                        .previous_voltages = previous.variable(),
                        .messages = text.data(),
                        .message_capacity = capacity,
                        .status = &status,
                        .settings = settings_variable}();
    }

    HostArray<dovrel_component> components{2};
    HostArray<dovrel_element> elements{2};
    // Four entries each make 0 to 3 the valid value indices, so the case that passes 4 is the
    // first one past the end.
    HostArray<double> currents{4, -7.0}, saved{4, -7.0}, voltages{4, 63.5}, previous{4, 62.5};
    // Twenty settings is the length the step needs: entry 19 is the last one, and the case with 19
    // entries lacks just that.
    HostArray<double> settings{20, 0.0}, values{3, 2.0};
    ModuleTable module_table;
    // The ordinary steps pass a capacity of 127, one less than the length. With larger capacities
    // only the guards show whether a call wrote too far.
    Guarded<char16_t> text{128, unwritten};
    std::vector<Guarded<uint8_t>> identity{5, Guarded<uint8_t>(256, 0xAA)};
    dovrel_control control = filled<dovrel_control>(0xC3);
    dovrel_op_values op_values = filled<dovrel_op_values>(0x99);
    dovrel_bitmap bitmap = nullptr;
    double result = 0, first = 0, second = 0;
    uint16_t status = 0, element_index = 0, counter = 41;
    uint8_t end = 0;
};

// The name labels a failed expectation through SCOPED_TRACE. The call gets the Host as an argument
// instead of capturing it, because a new one is made for each case.
struct BadCall {
    const char *name;
    std::function<void(Host &)> call;
};

class BadInput : public ::testing::Test {
protected:
    void SetUp() override { register_host(window); }
    // The PElectro cases pass null for their first two arguments, so the window is registered
    // again here and later tests do not depend on what those calls left behind.
    void TearDown() override { register_host(window); }
    ErrorWindow window;
};

// Runs a table of calls, each on a Host of its own, so that damage to the host's data cannot
// spread to the next case. State inside the module does carry over from one case to the next.
TEST_F(BadInput, EveryExportLeavesTheLockTheGuardsAndTheHeadersIntact)
{
    // A valid variable that holds a null array, which differs from passing no variable at all, as
    // the NumChgCompo case does. The lambdas capture these two by reference, so they must outlive
    // the table.
    dovrel_component *no_components = nullptr;
    dovrel_element *no_elements = nullptr;
    const BadCall calls[] = {
        {"PElectro, null table", [](Host &) { PElectro(nullptr, nullptr, 0xFFFF, nullptr); }},
        {"PElectro, count past the walk's index",
         [](Host &h) {
             dovrel_module_entry **table = h.module_table.variable();
             // Widening before the addition keeps it from overflowing int: the count becomes
             // 2147483649, which a signed 32-bit index cannot reach.
             const int64_t count = int64_t{INT32_MAX} + 2;
             // The count lies in the header, DOVREL_ARRAY_COUNT_OFFSET bytes before the first
             // entry, so it is written there directly while the real table stays as short as it
             // was.
             std::memcpy(reinterpret_cast<unsigned char *>(*table) - DOVREL_ARRAY_COUNT_OFFSET,
                         &count, sizeof count);
             PElectro(nullptr, nullptr, DOVREL_LANGUAGE_ENGLISH, table);
         }},
        {"Identity, every capacity bit set",
         [](Host &h) {
             Identity(h.identity[0].data(), UINTPTR_MAX, h.identity[1].data(), UINTPTR_MAX,
                      h.identity[2].data(), UINTPTR_MAX, h.identity[3].data(), UINTPTR_MAX,
                      h.identity[4].data(), UINTPTR_MAX);
         }},
        {"GetCompo, most negative capacity",
         [](Host &h) { GetCompo(h.text.data(), INT32_MIN, 58, 0); }},
        {"GetCompo, largest capacity", [](Host &h) { GetCompo(h.text.data(), INT32_MAX, DOVREL_LANGUAGE_ENGLISH, 0); }},
        {"GetValCompo, capacity 0", [](Host &h) { GetValCompo(h.text.data(), 0, 2, DOVREL_LANGUAGE_ENGLISH); }},
        {"GetValCompo, largest capacity",
         [](Host &h) { GetValCompo(h.text.data(), INT32_MAX, 2, DOVREL_LANGUAGE_ENGLISH); }},
        {"CtlValCompo, list without a terminator",
         [](Host &h) {
             // Nineteen characters: a number too large for a double, a negative zero, an exponent
             // without digits before it, a NaN and an ordinary number.
             const std::u16string list = u"1E400;-0;e12;nan;60";
             std::copy(list.begin(), list.end(), h.text.data());
             // The capacity is exactly the 19 characters copied. The copy replaced the empty
             // text's terminator, so none is left within the capacity.
             CtlValCompo(h.text.data(), static_cast<int32_t>(list.size()), 2, DOVREL_LANGUAGE_ENGLISH);
         }},
        {"CtlValCompo, largest capacity",
         [](Host &h) {
             h.text.put(u"4.7u;0;E6;x;");
             CtlValCompo(h.text.data(), INT32_MAX, INT32_MIN, DOVREL_LANGUAGE_ENGLISH);
         }},
        {"ImagCompo, largest index", [](Host &h) { ImagCompo(INT32_MAX, &h.bitmap, 0); }},
        {"ImagCompo, most negative index", [](Host &h) { ImagCompo(INT32_MIN, &h.bitmap, 0); }},
        {"DonneCompo, variant without a symbol",
         [](Host &h) { DonneCompo(&h.bitmap, &h.components[1], 0xFF); }},
        {"SupImage, no picture", [](Host &h) { SupImage(&h.bitmap); }},
        {"PointCompo, variant without a symbol", [](Host &h) { PointCompo(&h.components[1]); }},
        {"MakeCompo, highest index",
         [](Host &h) { MakeCompo(0, 0xFFFF, h.components.variable(), 0, 0, 0, DOVREL_LANGUAGE_ENGLISH); }},
        {"ChangeCompo, null array",
         [&](Host &) { ChangeCompo(0, 0, 0, &no_components, 0, 0, DOVREL_LANGUAGE_ENGLISH); }},
        {"NumChgCompo, null variable", [](Host &) { NumChgCompo(0, 0, 0, nullptr, 0, 0); }},
        {"PrintCompo, most negative line",
         [](Host &h) {
             PrintCompo(0, h.text.data(), 10, INT32_MIN, DOVREL_LANGUAGE_ENGLISH, 0, &h.first, &h.second, &h.end);
         }},
        {"PrintCompo, most negative capacity",
         [](Host &h) {
             PrintCompo(0, h.text.data(), INT32_MIN, 0, DOVREL_LANGUAGE_ENGLISH, 0, &h.first, &h.second, &h.end);
         }},
        {"PrintCompo, largest capacity",
         [](Host &h) {
             PrintCompo(0, h.text.data(), INT32_MAX, 4, DOVREL_LANGUAGE_ENGLISH, 0, &h.first, &h.second, &h.end);
         }},
        {"TypeCompoVisual, texts that are no numbers",
         [](Host &h) {
             // The record keeps its unusable texts but takes the variant that the other
             // TypeCompoVisual case uses, in place of 0xFFFF.
             h.components[1].CompoVariant = DOVREL_VARIANT_VARIABLE;
             TypeCompoVisual(&h.components[1], &h.control, 0);
         }},
        {"TypeCompoVisual, position beyond 32 bits",
         [](Host &h) {
             // The fourth text is the position. 1E10 is a valid double but exceeds 4294967295, the
             // largest unsigned 32-bit value.
             const dovrel_component record =
                 make_component(DOVREL_VARIANT_VARIABLE, {u"10µ", u"0", u"E24", u"1E10"});
             TypeCompoVisual(&record, &h.control, 0);
         }},
        {"InitParCompo, highest element index",
         [](Host &h) {
             h.element_index = 0xFFFF;
             InitParCompo(0, 0, &h.element_index, h.components.variable(), h.elements.variable(),
                          0, &h.counter, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
         }},
        {"InitParCompo, counter at its top",
         [](Host &h) {
             // One more would wrap a 16-bit counter round to 0.
             h.counter = 0xFFFF;
             InitParCompo(0, 0, &h.element_index, h.components.variable(), h.elements.variable(),
                          0, &h.counter, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
         }},
        {"InitParCompo, supplied values too short",
         [](Host &h) {
             InitParCompo(0, 0, &h.element_index, h.components.variable(), h.elements.variable(),
                          0, &h.counter, 0, DOVREL_LANGUAGE_ENGLISH, h.values.data(), 1);
         }},
        {"CalCompo, most negative element index",
         [](Host &h) {
             h.step(DOVREL_MODE_CHECKING, INT32_MIN, 0, 127, h.settings.variable());
         }},
        {"CalCompo, value index at the count",
         [](Host &h) { h.step(DOVREL_MODE_VOLTAGE, 0, 4, 127, h.settings.variable()); }},
        {"CalCompo, settings of 19 entries",
         [](Host &h) {
             // Valid indices end at 18. The array belongs to the lambda, so its own header is not
             // among those compared afterwards.
             HostArray<double> short_settings(19, 0.0);
             h.step(DOVREL_MODE_TRANSIENT, 0, 0, 127, short_settings.variable());
         }},
        {"CalCompo, negative message capacity",
         [](Host &h) { h.step(DOVREL_MODE_CHECKING, 0, 0, -1, h.settings.variable()); }},
        {"CalCompo, largest message capacity",
         [](Host &h) { h.step(DOVREL_MODE_CHECKING, 0, 0, INT32_MAX, h.settings.variable()); }},
        {"CalCompo, no zero within the message capacity",
         [](Host &h) {
             // Five characters replace the terminator at the start, and the capacity of 5 ends
             // where they do.
             std::fill(h.text.data(), h.text.data() + 5, u'x');
             h.step(DOVREL_MODE_CHECKING, 0, 0, 5, h.settings.variable());
         }},
        {"CalCompo, NaN and infinities",
         [](Host &h) {
             // Ordered comparisons with NaN are false, so no voltage, not even an infinite one,
             // compares as above or below a NaN limit.
             h.voltages[0] = -std::numeric_limits<double>::infinity();
             h.previous[0] = std::numeric_limits<double>::quiet_NaN();
             h.elements[0].ElemValues[1] = std::numeric_limits<double>::quiet_NaN();
             h.step(DOVREL_MODE_CHECKING, 0, 0, 127, h.settings.variable());
         }},
        {"CalOpera, largest index",
         [](Host &h) {
             CalOpera(0, h.elements.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, INT32_MAX, 0, &h.op_values);
         }},
        {"CalOpera, null array",
         [&](Host &h) { CalOpera(0, &no_elements, 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 0, 0, &h.op_values); }},
    };
    for (const BadCall &bad : calls) {
        SCOPED_TRACE(bad.name);
        Host host;
        // Must be taken before the call, as it is the reference for the comparison at the end of
        // the iteration.
        const std::vector<std::byte> surroundings = host.surroundings();
        // The returned failure is dropped on purpose: a case may succeed or fail, and the checks
        // below hold either way.
        failure_of([&] { bad.call(host); });
        EXPECT_TRUE(lock_is_free());
        EXPECT_TRUE(host.text.guards_intact());
        for (const Guarded<uint8_t> &buffer : host.identity) EXPECT_TRUE(buffer.guards_intact());
        EXPECT_EQ(host.surroundings(), surroundings);
    }
}

} // namespace
