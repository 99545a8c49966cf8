// Bad input at every export: null array variables, out-of-range and
// extreme indices, capacities from -2147483648 to 2147483647, texts
// without a terminator within their capacity, NaN and infinities. Each
// ends as its export promises (a result, a cut, or a range or overflow
// failure with the lock free afterwards) and writes nothing outside the
// stated fields: records start filled with a pattern and caller buffers
// lie between guards.
//
// A capacity of 2147483647 is only given where the module writes a short
// text and reads up to a terminator: the buffer has room for everything
// the module may write, though not for the whole capacity.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "hardening_support.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;

constexpr int32_t most_negative = INT32_MIN;
constexpr int32_t most_positive = INT32_MAX;
constexpr std::optional<uint32_t> none = std::nullopt;
constexpr std::optional<uint32_t> range = DOVREL_FAILURE_RANGE;
constexpr std::optional<uint32_t> overflow = DOVREL_FAILURE_OVERFLOW;
constexpr char16_t unwritten = u'\xFFFE';
const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

class BadInput : public ::testing::Test {
protected:
    void SetUp() override { register_host(window); }
    ErrorWindow window;
};

// ------------------------------------------------------ texts in pieces

TEST_F(BadInput, CatalogueAndDescriptorCapacities)
{
    const std::u16string catalogue = u"PCapacitors;IStandard;IPolarity capacitor;IVariable;";
    const std::u16string descriptors =
        u16("Capacitor;ft10µ;F;Max. voltage;ft0;V;Serie;stE24;;Medium;ft50;%;");
    struct Row {
        int32_t capacity;
        std::optional<uint32_t> failure;
    };
    const Row rows[] = {{most_negative, overflow}, {-1, range}, {0, range},  {1, none},
                        {12, none},                {13, none},  {100, none}, {most_positive, none}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.capacity);
        for (int which = 0; which < 2; ++which) {
            const std::u16string &whole = which == 0 ? catalogue : descriptors;
            Guarded<char16_t> buffer(128, unwritten);
            char16_t *data = buffer.data();
            const int32_t capacity = row.capacity;
            // Language 58 is none of the thirteen: English.
            const auto failure = failure_of([&] {
                if (which == 0) GetCompo(data, capacity, 58, 0);
                else GetValCompo(data, capacity, 2, 58);
            });
            EXPECT_EQ(failure, row.failure);
            if (row.failure) {
                EXPECT_TRUE(buffer.untouched_from(0));
                EXPECT_TRUE(lock_is_free());
                continue;
            }
            // The first piece is cut to capacity - 1, the whole to capacity.
            const size_t first = whole.find(u';') + 1;
            const size_t limit = std::min<size_t>(static_cast<size_t>(capacity), 1000);
            const std::u16string expected =
                (whole.substr(0, std::min(first, limit - 1)) + whole.substr(first)).substr(0, limit);
            EXPECT_EQ(buffer.text(), expected);
            EXPECT_TRUE(buffer.untouched_from(expected.size() + 1));
        }
    }
    // A failing capacity never touches the buffer, not even a null one.
    EXPECT_EQ(failure_of([] { GetCompo(nullptr, 0, 9, 0); }), range);
    EXPECT_EQ(failure_of([] { GetValCompo(nullptr, most_negative, 0, 9); }), overflow);
    EXPECT_TRUE(lock_is_free());
}

TEST_F(BadInput, ListingLinesAndCapacities)
{
    struct Row {
        int32_t line;
        int32_t capacity;
        std::optional<uint32_t> failure;
        const char *text; // the line's text, or null when the buffer stays as it was
        bool end;
    };
    const Row rows[] = {
        {most_negative, 10, range, nullptr, false},
        {-1, 10, range, nullptr, false},
        {0, most_negative, overflow, nullptr, false},
        {0, -1, range, nullptr, false},
        {4, 0, range, nullptr, false},
        {0, 1, none, "", false},
        {0, most_positive, none, "Components Dovrel: Capacitors:", false},
        {4, 7, none, "Dovrel", false},
        // Past the identity line only the end flag is written: the
        // capacity is not even looked at.
        {5, most_negative, none, nullptr, true},
        {most_positive, 0, none, nullptr, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << "line " << row.line << " capacity " << row.capacity);
        Guarded<char16_t> buffer(64, unwritten);
        double first = 77.0, second = 77.0;
        uint8_t end = 0xAA;
        char16_t *data = buffer.data();
        const auto failure = failure_of(
            [&] { PrintCompo(0, data, row.capacity, row.line, 9, 0, &first, &second, &end); });
        EXPECT_EQ(failure, row.failure);
        EXPECT_TRUE(lock_is_free());
        if (row.text) {
            EXPECT_EQ(utf8(buffer.text()), row.text);
            EXPECT_TRUE(buffer.untouched_from(buffer.text().size() + 1));
            EXPECT_EQ(first, row.line == 0 ? -1.0 : 0.0);
            EXPECT_EQ(second, -1.0);
            EXPECT_EQ(end, 0);
        } else {
            EXPECT_TRUE(buffer.untouched_from(0));
            EXPECT_EQ(first, 77.0);
            EXPECT_EQ(second, 77.0);
            EXPECT_EQ(end, row.end ? 1 : 0xAA);
        }
    }
}

TEST_F(BadInput, IdentityCountsOnlyTheLowByteOfEachCapacity)
{
    struct Row {
        uintptr_t capacity;
        size_t description_length;
    };
    const Row rows[] = {{0, 0}, {4, 4}, {255, 18}, {256, 0}, {260, 4},
                        {UINTPTR_MAX, 18}, {uintptr_t{0x80000000u}, 0}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.capacity);
        std::vector<Guarded<uint8_t>> buffers(5, Guarded<uint8_t>(256, 0xAA));
        Identity(buffers[0].data(), row.capacity, buffers[1].data(), row.capacity,
                 buffers[2].data(), row.capacity, buffers[3].data(), row.capacity,
                 buffers[4].data(), row.capacity);
        const size_t lengths[5] = {18, 3, 5, 17, 6};
        const size_t limit = row.capacity & 0xFF;
        for (size_t i = 0; i < 5; ++i) {
            const size_t length = std::min(limit, lengths[i]);
            EXPECT_EQ(buffers[i][0], length);
            EXPECT_TRUE(buffers[i].untouched_from(1 + length)) << i;
        }
        EXPECT_EQ(buffers[0][0], row.description_length);
    }
    EXPECT_EQ(GetTypOp(), 2);
    EXPECT_EQ(RInCompo(UINT64_MAX, 0, UINT64_MAX, 0x8000000000000000u), 1);
}

// ------------------------------------------------------------ value list

TEST_F(BadInput, ValueListsThatAreNotWrittenBack)
{
    // A capacity below 1 reads nothing, so the list has no items.
    for (const int32_t capacity : {most_negative, -1, 0}) {
        SCOPED_TRACE(capacity);
        Guarded<char16_t> buffer(32, unwritten);
        buffer.put(u16("10µ;0;E24;"));
        const std::vector<char16_t> before = buffer.contents();
        char16_t *data = buffer.data();
        EXPECT_EQ(failure_of([&] { CtlValCompo(data, capacity, 0, 9); }), none);
        EXPECT_EQ(buffer.contents(), before);
        EXPECT_TRUE(buffer.guards_intact());
    }
    // Nothing is read, so not even a null list is touched.
    EXPECT_EQ(failure_of([] { CtlValCompo(nullptr, 0, 2, 9); }), none);
    EXPECT_EQ(failure_of([] { CtlValCompo(nullptr, most_negative, 0, 9); }), none);
    EXPECT_TRUE(window.texts().empty());
    EXPECT_TRUE(lock_is_free());
}

TEST_F(BadInput, ValueListsWithExtremeValuesAndArguments)
{
    struct Row {
        const char *list;
        int32_t capacity; // 0: the list's length
        int32_t variant;
        const char *expected; // null: the list is not written back
    };
    const Row rows[] = {
        // Values that are no numbers, or infinite, or zeros of either sign.
        {"nan;nan;E24;", 0, 0, "10µ;0;E24;"},
        {"NaN;-NaN;;", 0, 0, "10µ;0;;"},
        {"inf;-inf;;", 0, 0, "10µ;0;;"},
        {"1E400;1E400;E24;", 0, 0, "10µ;0;E24;"},
        {"-0;-0;E24;", 0, 0, "10µ;0;E24;"},
        {"1E-400;0;E24;", 0, 0, "10µ;0;E24;"},
        // A position that is not a finite number in (0, 100].
        {"10µ;0;E24;nan;", 0, 2, "10µ;0;E24;50;"},
        {"10µ;0;E24;inf;", 0, 2, "10µ;0;E24;50;"},
        {"10µ;0;E24;1e999;", 0, 2, "10µ;0;E24;50;"},
        {"10µ;0;E24;-0;", 0, 2, "10µ;0;E24;50;"},
        // Only variant 2 checks a position: every other value gives three
        // items, the fourth kept as it came.
        {"10µ;0;E24;x;", 0, most_negative, "10µ;0;E24;x;"},
        {"10µ;0;E24;x;", 0, -1, "10µ;0;E24;x;"},
        {"10µ;0;E24;x;", 0, 3, "10µ;0;E24;x;"},
        {"10µ;0;E24;x;", 0, most_positive, "10µ;0;E24;x;"},
        // The units after the capacity are never read, although they hold
        // no terminator: the list ends where the capacity does.
        {"10µ;0;E24;50;60", 10, 2, nullptr},
        {"10µ;0;E24;50;60", 11, 0, "10µ;0;E24;"},
        // A huge capacity: the list is read up to its terminator.
        {"4.7u;0;E6;", most_positive, 0, "4.7µ;0;E6;"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message() << row.list << " variant " << row.variant);
        const std::u16string list = u16(row.list);
        const int32_t capacity = row.capacity != 0 ? row.capacity
                                                   : static_cast<int32_t>(list.size());
        Guarded<char16_t> buffer(64, unwritten);
        // The list without its terminator when it is longer than the
        // capacity: the buffer's units go on behind it.
        std::copy(list.begin(), list.end(), buffer.data());
        if (list.size() <= static_cast<size_t>(capacity)) buffer[list.size()] = u'\0';
        const std::vector<char16_t> before = buffer.contents();
        char16_t *data = buffer.data();
        EXPECT_EQ(failure_of([&] { CtlValCompo(data, capacity, row.variant, 9); }), none);
        if (row.expected) {
            EXPECT_EQ(utf8(buffer.text()), row.expected);
        } else {
            EXPECT_EQ(buffer.contents(), before);
        }
        EXPECT_TRUE(buffer.guards_intact());
    }
    EXPECT_TRUE(window.texts().empty());
    EXPECT_TRUE(lock_is_free());
}

TEST_F(BadInput, ValueListItemLongerThanTheScratchBuffer)
{
    // Items 0 and 1 each far longer than the library's 5000 units: they
    // get their defaults, and nothing is written outside the buffer.
    const std::u16string long_item(6000, u'1');
    const std::u16string list = long_item + u";" + long_item + u";E24;";
    Guarded<char16_t> buffer(list.size() + 1, unwritten);
    buffer.put(list);
    char16_t *data = buffer.data();
    const auto capacity = static_cast<int32_t>(list.size());
    EXPECT_EQ(failure_of([&] { CtlValCompo(data, capacity, 0, 9); }), none);
    EXPECT_EQ(utf8(buffer.text()), "10µ;0;E24;");
    EXPECT_TRUE(buffer.guards_intact());
}

// ------------------------------------------------- pictures and geometry

TEST_F(BadInput, PictureIndicesAndVariants)
{
    struct Row {
        int32_t index;
        std::optional<uint32_t> failure;
        bool picture;
    };
    const Row rows[] = {{most_negative, none, false}, {-1, none, false}, {0, none, true},
                        {3, none, true},              {4, none, false}, {most_positive, overflow, false}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.index);
        const auto untouched = reinterpret_cast<dovrel_bitmap>(uintptr_t{0x5EED});
        dovrel_bitmap bitmap = untouched;
        EXPECT_EQ(failure_of([&] { ImagCompo(row.index, &bitmap, 0); }), row.failure);
        if (row.failure) {
            EXPECT_EQ(bitmap, untouched);
        } else {
            EXPECT_EQ(bitmap != nullptr, row.picture);
        }
        if (bitmap != untouched) SupImage(&bitmap);
    }

    // A variant without a symbol: no picture and, even when asked for, no
    // geometry.
    for (const uint16_t variant : {uint16_t{3}, uint16_t{0xFFFF}}) {
        dovrel_component record = make_component(variant, {}, 0x3C);
        const dovrel_component before = record;
        dovrel_bitmap bitmap = reinterpret_cast<dovrel_bitmap>(uintptr_t{0x5EED});
        DonneCompo(&bitmap, &record, 0xFF);
        EXPECT_EQ(bitmap, nullptr);
        PointCompo(&record);
        EXPECT_TRUE(same_bytes(record, before)) << variant;
    }

    // Deleting nothing, or a picture already deleted, is harmless.
    dovrel_bitmap bitmap = nullptr;
    EXPECT_EQ(failure_of([&] { SupImage(&bitmap); }), none);
    EXPECT_EQ(bitmap, nullptr);
    ImagCompo(1, &bitmap, 0);
    dovrel_bitmap stale = bitmap;
    SupImage(&bitmap);
    EXPECT_EQ(failure_of([&] { SupImage(&stale); }), none);
    EXPECT_EQ(stale, nullptr);
    EXPECT_TRUE(lock_is_free());
}

TEST_F(BadInput, ComponentIndicesOfTheNamingExports)
{
    HostArray<dovrel_component> components(2, make_component(1, {}, 0x3C));
    const std::vector<std::byte> before = components.bytes();
    dovrel_component *null_array = nullptr;
    struct Row {
        const char *name;
        uint16_t index;
        dovrel_component **variable;
    };
    const Row rows[] = {
        {"index at the count", 2, components.variable()},
        {"highest index", 0xFFFF, components.variable()},
        {"null array variable", 0, nullptr},
        {"variable holding null", 0, &null_array},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failure_of([&] { MakeCompo(0, row.index, row.variable, 0, 0, 0, 9); }), range);
        EXPECT_EQ(failure_of([&] { ChangeCompo(0, row.index, 0, row.variable, 0, 0, 9); }), range);
        EXPECT_EQ(failure_of([&] { NumChgCompo(0, row.index, 0, row.variable, 0, 0); }), range);
        EXPECT_EQ(components.bytes(), before);
        EXPECT_TRUE(lock_is_free());
    }
    // The last index is in range.
    EXPECT_EQ(MakeCompo(0, 1, components.variable(), 0, 0, 0, 9), 1);
    EXPECT_EQ(components[1].NamePrefix[0], u'C');
}

// ------------------------------------------------- control description

TEST_F(BadInput, ControlPositionsOutsideThirtyTwoBits)
{
    struct Row {
        const char *position;
        std::optional<uint32_t> failure;
        int32_t rounded;
    };
    const Row rows[] = {
        {"nan", range, 0},
        {"abc", range, 0},
        {"1E10", range, 0},
        {"-1E10", range, 0},
        {"2147483647.5", range, 0}, // a half goes to the even 2147483648
        {"2147483646.5", none, 2147483646},
        {"-2147483648.4", none, most_negative},
        {"-2147483648.5", none, most_negative},
        {"-2147483648.6", range, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.position);
        const std::u16string position = u16(row.position);
        const dovrel_component record = make_component(2, {u"abc", u"0", u"E24", position});
        const dovrel_component copy = record;
        dovrel_control control = filled<dovrel_control>(0xC3);
        const dovrel_control before = control;
        std::optional<uint8_t> result;
        const auto failure = failure_of([&] { result = TypeCompoVisual(&record, &control, 0); });
        EXPECT_EQ(failure, row.failure);
        EXPECT_TRUE(same_bytes(record, copy));
        // The capacitance that does not convert is stored as it comes.
        EXPECT_TRUE(std::isnan(control.ControlMax));
        EXPECT_EQ(control.ControlColour, 0x00FFFFFFu);
        if (row.failure) {
            // Nothing behind ControlMax and the colour was written.
            EXPECT_TRUE(same_bytes_in(control, before, 20, sizeof control));
            EXPECT_TRUE(same_bytes_in(control, before, 0, 8));
        } else {
            EXPECT_EQ(control.ControlPosition, row.rounded);
            EXPECT_EQ(result, row.rounded > 0 ? 3 : 0);
            EXPECT_EQ(control.host35, before.host35);
        }
    }
    EXPECT_TRUE(lock_is_free());
}

TEST_F(BadInput, ControlSlotsWithoutTerminator)
{
    // Slot 0 fills its 16 units; slot 1 follows at once with more digits.
    dovrel_component record = make_component(2, {u"1111111111111111", u"99", u"E24", u"50"});
    dovrel_control control = filled<dovrel_control>(0xC3);
    EXPECT_EQ(TypeCompoVisual(&record, &control, 0), 3);
    EXPECT_EQ(control.ControlMax, 1111111111111111.0);
}

// ------------------------------------------------------ element building

class Construction : public BadInput {
protected:
    Construction()
    {
        components[0] = make_component(1, {u"10µ", u"50", u"E24", u"30"}, 0x3C);
        components[0].CompoTag = 0x12345678;
    }
    uint8_t build(uint16_t component_index, dovrel_component **component_variable,
                  const double *values = nullptr, uint8_t supplied = 0)
    {
        return InitParCompo(0, component_index, &element_index, component_variable,
                            elements.variable(), 0, &counter, 0, 9, values, supplied);
    }

    HostArray<dovrel_component> components{2};
    HostArray<dovrel_element> elements{2, filled<dovrel_element>(0x6B)};
    uint16_t element_index = 0;
    uint16_t counter = 41;
};

TEST_F(Construction, IndicesAndCounterOutOfRange)
{
    dovrel_component *null_array = nullptr;
    struct Row {
        const char *name;
        uint16_t component_index;
        bool null_components;
        uint16_t element_index;
        uint16_t counter;
        std::optional<uint32_t> failure;
        bool values_cleared;
    };
    const Row rows[] = {
        {"component index at the count", 2, false, 0, 41, range, false},
        {"highest component index", 0xFFFF, false, 0, 41, range, false},
        {"null component array", 0, true, 0, 41, range, false},
        {"element index at the count", 0, false, 2, 41, range, false},
        {"highest element index", 0, false, 0xFFFF, 41, range, false},
        {"counter at its top", 0, false, 0, 0xFFFF, overflow, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        elements[0] = filled<dovrel_element>(0x6B);
        const dovrel_element before = elements[0];
        element_index = row.element_index;
        counter = row.counter;
        dovrel_component **variable = row.null_components ? &null_array : components.variable();
        EXPECT_EQ(failure_of([&] { build(row.component_index, variable); }), row.failure);
        EXPECT_TRUE(lock_is_free());
        // A counter at its top stays there, so no number is handed out twice.
        EXPECT_EQ(counter, row.counter);
        EXPECT_TRUE(same_bytes_in(elements[0], before, 0, 72));
        if (row.values_cleared) {
            for (const double value : elements[0].ElemValues) EXPECT_EQ(value, 0.0);
        } else {
            EXPECT_TRUE(same_bytes(elements[0], before));
        }
        EXPECT_TRUE(same_bytes(elements[1], filled<dovrel_element>(0x6B)));
    }
}

TEST_F(Construction, SuppliedValuesThatAreShortOrNotNumbers)
{
    struct Row {
        const char *name;
        std::vector<double> values;
        std::optional<uint32_t> failure;
        uint16_t kind; // 0: bytes 0-71 unchanged
    };
    const Row rows[] = {
        {"NaN variant", {nan, 1e-6, 5.0}, none, 0},
        {"infinite variant", {inf, 1e-6, 5.0}, none, 0},
        {"variant without its capacitance", {0.0}, range, 10},
        {"variable without its position", {2.0, 1e-6, 5.0, 7.0}, range, 24},
        {"infinite and NaN values", {2.0, inf, -inf, nan, nan}, none, 24},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HostArray<double> values(row.values.size());
        for (size_t i = 0; i < row.values.size(); ++i) values[i] = row.values[i];
        const std::vector<std::byte> supplied = values.bytes();
        elements[0] = filled<dovrel_element>(0x6B);
        const dovrel_element before = elements[0];
        counter = 41;
        const double *entry0 = values.data();
        EXPECT_EQ(failure_of([&] { build(0, components.variable(), entry0, 1); }), row.failure);
        EXPECT_TRUE(lock_is_free());
        EXPECT_EQ(values.bytes(), supplied);
        EXPECT_EQ(counter, 42);
        if (row.kind == 0) {
            EXPECT_TRUE(same_bytes_in(elements[0], before, 0, 72));
        } else {
            EXPECT_EQ(elements[0].ElemKind, row.kind);
        }
        if (row.values.size() == 5) {
            EXPECT_EQ(elements[0].ElemValues[0], inf);
            EXPECT_EQ(elements[0].ElemValues[1], -inf);
            EXPECT_TRUE(std::isnan(elements[0].ElemValues[2]));
        }
    }
    // An empty array: text 10, nothing written.
    window.clear();
    const dovrel_element before = elements[0];
    EXPECT_EQ(build(0, components.variable(), nullptr, 1), 0);
    EXPECT_EQ(window.texts(), std::vector<std::u16string>{u"0101;Dovrel.dll; TVal, error = 10"});
    EXPECT_TRUE(same_bytes(elements[0], before));
}

TEST_F(Construction, ParameterSlotsWithoutTerminator)
{
    // Slot 0 fills its 16 units and slot 1 starts with digits: each slot
    // converts on its own.
    components[0] = make_component(1, {u"1111111111111111", u"2222222222222222", u"E24"});
    EXPECT_EQ(build(0, components.variable()), 1);
    EXPECT_EQ(elements[0].ElemValues[0], 1111111111111111.0);
    EXPECT_EQ(elements[0].ElemValues[1], 2222222222222222.0);
}

// ---------------------------------------------------------- one step

class Step : public BadInput {
protected:
    Step()
    {
        components[0] = make_component(1, {}, 0x3C);
        std::fill(std::begin(components[0].NamePrefix), std::end(components[0].NamePrefix), 0);
        components[0].NamePrefix[0] = u'C';
        components[0].NamePrefix[1] = u'a';
        components[0].NamePrefix[2] = u'p';
        components[0].CompoNumber = 3;
        for (size_t i = 0; i < 2; ++i) {
            elements[i] = filled<dovrel_element>(0x6B);
            elements[i].ElemKind = i == 0 ? 1 : 10;
            elements[i].ElemCompoIndex = 0;
            elements[i].ElemValues[0] = 1e-5;
            elements[i].ElemValues[1] = 50.0;
        }
        messages.put(u"");
    }

    uint8_t step(uint16_t mode, int32_t element_index, int32_t value_index)
    {
        return CalCompo(mode, components.variable(), element_variable, 9, 0, element_index,
                        currents.variable(), saved.variable(), &result, voltages.variable(),
                        value_index, previous.variable(), 0, 0, 0, h, 0, messages.data(),
                        capacity, 0, &status, settings.variable());
    }

    // What the call may write, as it stands.
    struct Written {
        double result;
        uint16_t status;
        std::vector<std::byte> currents, saved;
        std::u16string messages;
        bool operator==(const Written &) const = default;
    };
    Written written() const
    {
        return {result, status, currents.bytes(), saved.bytes(), messages.text()};
    }

    static constexpr double unset = -777.0;
    HostArray<dovrel_component> components{2};
    HostArray<dovrel_element> elements{2};
    dovrel_element **element_variable = elements.variable();
    HostArray<double> voltages{4, 63.5}, previous{4, 62.5}, currents{4, unset}, saved{4, unset};
    HostArray<double> settings{20, 0.0};
    double result = unset;
    uint16_t status = 0xBEEF;
    Guarded<char16_t> messages{256, unwritten};
    int32_t capacity = 255;
    double h = 1e-3;
};

TEST_F(Step, FailuresBeforeAnythingIsWritten)
{
    dovrel_element *null_array = nullptr;
    HostArray<double> short_settings(19, 0.0);
    struct Row {
        const char *name;
        int32_t element_index;
        int32_t value_index;
        bool null_elements;
        bool short_settings;
    };
    const Row rows[] = {
        {"element index -1", -1, 0, false, false},
        {"most negative element index", most_negative, 0, false, false},
        {"element index at the count", 2, 0, false, false},
        {"most positive element index", most_positive, 0, false, false},
        {"null element array", 0, 0, true, false},
        {"value index -1", 0, -1, false, false},
        {"value index at the count", 0, 4, false, false},
        {"most positive value index", 0, most_positive, false, false},
        {"settings of 19 entries", 0, 0, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        element_variable = row.null_elements ? &null_array : elements.variable();
        double **settings_variable = row.short_settings ? short_settings.variable() : settings.variable();
        const Written before = written();
        for (const uint16_t mode : {uint16_t{1}, uint16_t{2}, uint16_t{5}}) {
            const auto failure = failure_of([&] {
                CalCompo(mode, components.variable(), element_variable, 9, 0, row.element_index,
                         currents.variable(), saved.variable(), &result, voltages.variable(),
                         row.value_index, previous.variable(), 0, 0, 0, h, 0, messages.data(),
                         capacity, 0, &status, settings_variable);
            });
            EXPECT_EQ(failure, range) << "mode " << mode;
            EXPECT_TRUE(written() == before) << "mode " << mode;
        }
        EXPECT_TRUE(lock_is_free());
    }
    EXPECT_TRUE(messages.guards_intact());
}

TEST_F(Step, FailuresAfterThePartsWrittenBefore)
{
    // Mode 2 with a current array too short: the step result is written,
    // no array entry.
    currents.resize(1, unset);
    EXPECT_EQ(failure_of([&] { step(2, 0, 2); }), range);
    EXPECT_DOUBLE_EQ(result, 1e-5 * 1.0 / 1e-3);
    EXPECT_EQ(saved[2], unset);

    // Mode 1 with a saved voltage array too short: the step result stays I.
    currents.resize(4, unset);
    saved.resize(1, unset);
    result = unset;
    EXPECT_EQ(failure_of([&] { step(1, 0, 2); }), range);
    EXPECT_DOUBLE_EQ(result, 0.01);
    EXPECT_DOUBLE_EQ(currents[2], 0.01);
    saved.resize(4, unset);

    // Mode 5 with a destruction due: a negative capacity, or a component
    // index out of range, fails once the current is written, before the
    // status word.
    voltages[0] = -63.5;
    for (const int32_t bad_capacity : {-1, most_negative}) {
        capacity = bad_capacity;
        status = 0xBEEF;
        EXPECT_EQ(failure_of([&] { step(5, 0, 0); }), range);
        EXPECT_EQ(status, 0xBEEF);
        EXPECT_TRUE(messages.untouched_from(1));
        EXPECT_EQ(messages[0], u'\0');
    }
    capacity = 255;
    elements[0].ElemCompoIndex = 2;
    EXPECT_EQ(failure_of([&] { step(5, 0, 0); }), range);
    elements[0].ElemCompoIndex = most_negative;
    EXPECT_EQ(failure_of([&] { step(5, 0, 0); }), range);
    EXPECT_EQ(status, 0xBEEF);
    EXPECT_EQ(messages[0], u'\0');
    EXPECT_TRUE(lock_is_free());
}

TEST_F(Step, ModesThatReadNoArray)
{
    // Modes 3, 4 and 6 read only the element: every array may be null.
    for (const uint16_t mode : {uint16_t{3}, uint16_t{4}, uint16_t{6}}) {
        SCOPED_TRACE(mode);
        result = unset;
        status = 0xBEEF;
        EXPECT_EQ(CalCompo(mode, nullptr, elements.variable(), 9, 0, 0, nullptr, nullptr, &result,
                           nullptr, most_negative, nullptr, 0, 0, 0, nan, 0, nullptr, most_negative,
                           0, &status, nullptr),
                  0);
        EXPECT_EQ(result, mode == 6 ? unset : 0.0);
        EXPECT_EQ(status, mode == 6 ? 4 : 0xBEEF);
    }
    // Modes outside 1 to 6: text 7 and nothing written.
    for (const uint16_t mode : {uint16_t{0}, uint16_t{7}, uint16_t{0xFFFF}}) {
        window.clear();
        const Written before = written();
        EXPECT_EQ(step(mode, 0, 0), 1);
        EXPECT_TRUE(written() == before);
        EXPECT_EQ(window.texts(),
                  std::vector<std::u16string>{u"0101;Dovrel.dll; RNumCompo, error = 7"});
    }
}

TEST_F(Step, NotANumberAndInfinitiesAreNoFailure)
{
    struct Row {
        const char *name;
        double v, vp, c, limit, h, setting;
        uint16_t mode;
        size_t texts; // destruction texts appended in mode 5
    };
    const Row rows[] = {
        {"V NaN", nan, 0, 1e-5, 50, 1e-3, 0, 5, 0},
        {"limit NaN", 63.5, 0, 1e-5, nan, 1e-3, 0, 5, 0},
        {"V minus infinity", -inf, 0, 1e-5, 50, 1e-3, 0, 5, 2},
        {"V plus infinity", inf, 0, 1e-5, 50, 1e-3, 0, 5, 1},
        {"step length 0", 1, 0, 1e-5, 0, 0, 0, 2, 0},
        {"step length NaN", 1, 0, 1e-5, 0, nan, 0, 2, 0},
        {"capacitance infinite", 1, 0, inf, 0, 1e-3, 0, 2, 0},
        {"previous voltage NaN", 1, nan, 1e-5, 0, 1e-3, 0, 2, 0},
        {"setting NaN", 1, 0, 1e-5, 0, 1e-3, nan, 2, 0},
        {"setting 2 with infinite V", -inf, 0, 1e-5, 50, 1e-3, 2.0, 5, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        voltages[0] = row.v;
        previous[0] = row.vp;
        elements[0].ElemValues[0] = row.c;
        elements[0].ElemValues[1] = row.limit;
        h = row.h;
        settings[19] = row.setting;
        messages.put(u"");
        status = 0xBEEF;
        EXPECT_EQ(failure_of([&] { step(row.mode, 0, 0); }), none);
        const double expected = row.setting == 2.0 ? row.v / 1e15 : row.c * (row.v - row.vp) / row.h;
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(currents[0]));
        } else {
            EXPECT_EQ(currents[0], expected);
        }
        const std::u16string text = messages.text();
        EXPECT_EQ(static_cast<size_t>(std::count(text.begin(), text.end(), u';')), row.texts)
            << utf8(text);
        if (row.mode == 5) {
            EXPECT_EQ(status, row.setting == 2.0 ? 4 : 3);
        }
        EXPECT_TRUE(messages.guards_intact());
    }
}

TEST_F(Step, MessageBuffersAtTheEdgesOfTheirCapacity)
{
    voltages[0] = -63.5; // both texts are due
    struct Row {
        const char *name;
        int32_t capacity;
        std::u16string held; // the text in the buffer before the call
        bool terminated;
        size_t appended; // characters appended
    };
    const Row rows[] = {
        {"capacity 0", 0, u"", true, 0},
        {"full buffer", 5, u"12345", true, 0},
        {"no zero within the capacity", 5, u"123456789", false, 0},
        {"room for three", 8, u"12345", true, 3},
        {"huge capacity", most_positive, u"", true, 86},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Guarded<char16_t> buffer(128, unwritten);
        std::copy(row.held.begin(), row.held.end(), buffer.data());
        if (row.terminated) buffer[row.held.size()] = u'\0';
        const std::vector<char16_t> before = buffer.contents();
        status = 0xBEEF;
        const uint8_t result_code =
            CalCompo(5, components.variable(), elements.variable(), 9, 0, 0, currents.variable(),
                     saved.variable(), &result, voltages.variable(), 0, previous.variable(), 0, 0,
                     0, h, 0, buffer.data(), row.capacity, 0, &status, settings.variable());
        EXPECT_EQ(result_code, 0);
        EXPECT_EQ(status, 3);
        EXPECT_TRUE(buffer.guards_intact());
        if (row.appended == 0) {
            EXPECT_EQ(buffer.contents(), before);
        } else {
            const std::u16string text = buffer.text();
            ASSERT_EQ(text.size(), row.held.size() + row.appended);
            EXPECT_EQ(utf8(text.substr(row.held.size(), 3)), "Cap");
            EXPECT_TRUE(buffer.untouched_from(text.size() + 1));
        }
    }
}

// ---------------------------------------------------- operating values

TEST_F(BadInput, OperatingValuesOfElementsOutOfRange)
{
    HostArray<dovrel_element> elements(2, filled<dovrel_element>(0x6B));
    dovrel_element *null_array = nullptr;
    struct Row {
        const char *name;
        int32_t index;
        dovrel_element **variable;
    };
    const Row rows[] = {
        {"index -1", -1, elements.variable()},
        {"most negative index", most_negative, elements.variable()},
        {"index at the count", 2, elements.variable()},
        {"most positive index", most_positive, elements.variable()},
        {"null element array", 0, nullptr},
        {"variable holding null", 0, &null_array},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dovrel_op_values record = filled<dovrel_op_values>(0x99);
        const dovrel_op_values before = record;
        EXPECT_EQ(failure_of([&] { CalOpera(0, row.variable, 0, 0, 9, 0, row.index, 0, &record); }),
                  range);
        EXPECT_TRUE(lock_is_free());
        // The record was reset before the index check; the host's bytes
        // between the fields were not touched.
        for (const double value : record.OpValues) EXPECT_EQ(value, 0.0);
        EXPECT_EQ(record.OpAuxLongA, -1);
        EXPECT_EQ(record.OpAuxLongB, -1);
        EXPECT_TRUE(same_bytes_in(record, before, 66, 72));
        EXPECT_TRUE(same_bytes_in(record, before, 84, 88));
        EXPECT_TRUE(same_bytes_in(record, before, 100, sizeof record));
    }
}

// ------------------------------------------------------- registration

TEST_F(BadInput, RegistrationWithoutATable)
{
    dovrel_module_entry *null_table = nullptr;
    for (dovrel_module_entry **table : {static_cast<dovrel_module_entry **>(nullptr), &null_table}) {
        window.clear();
        EXPECT_EQ(failure_of([&] { PElectro(nullptr, window.handle(), 0xFFFF, table); }), none);
        EXPECT_TRUE(window.texts().empty());
    }
    // The library found before is still there: the value check runs.
    char16_t list[16] = u"1;0;E24;";
    CtlValCompo(list, 15, 0, 9);
    EXPECT_TRUE(window.texts().empty());
    EXPECT_TRUE(lock_is_free());
}

} // namespace
