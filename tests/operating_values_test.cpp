// CalOpera: the reset of the operating values record and the capacitance
// of a polarized capacitor's element.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dovrel/dovrel.h"
#include "simulation_support.h"
#include "support/host_fixture.h"

namespace {

using namespace dovrel::test;

// The fill differs from the bytes of both reset values, 0x00 for zero and 0xFF for -1, so a byte
// that the reset skips can be told from one it wrote.
constexpr uint8_t record_fill = 0x77;

dovrel_op_values filled_record()
{
    dovrel_op_values record;
    std::memset(&record, record_fill, sizeof record);
    return record;
}

// The record as the reset leaves it over `filled_record()`.
dovrel_op_values reset_record()
{
    // Starting from the fill, not from zeros, keeps 0x77 in the bytes that no field assignment
    // below covers, so a reset that cleared the whole record would fail the comparison.
    dovrel_op_values record = filled_record();
    for (double &value : record.OpValues) value = 0.0;
    record.OpAuxWord = 0;
    record.OpAuxValueA = 0;
    record.OpAuxLongA = -1;
    record.OpAuxValueB = 0;
    record.OpAuxLongB = -1;
    return record;
}

class OperatingValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_host(window);
        // Drops whatever registering may have reported, so a later check for no texts concerns
        // only the calls under test.
        window.clear();
        for (size_t i = 0; i < elements.size(); ++i) {
            // Both elements hold the same capacitance amid 0xEE bytes. Their kind starts as
            // 0xEEEE, which is none of the tested kinds, so a test has to set it.
            std::memset(&elements[i], 0xEE, sizeof(dovrel_element));
            elements[i].ElemValues[0] = 4.7e-6;
        }
    }

    // Only the index and the language vary between calls; the other arguments are fixed numbers
    // that the expected records don't depend on.
    uint8_t report(int32_t index, uint16_t language = DOVREL_LANGUAGE_ENGLISH)
    {
        return CalOpera(1, elements.variable(), 3, 4, language, 6, index, 8, &record);
    }

    ErrorWindow window;
    HostArray<dovrel_element> elements{2};
    dovrel_op_values record = filled_record();
};

TEST_F(OperatingValues, OnlyKindOneReportsItsCapacitance)
{
    for (uint16_t kind : {DOVREL_KIND_POLARIZED, DOVREL_KIND_STANDARD, DOVREL_KIND_VARIABLE}) {
        SCOPED_TRACE(kind);
        // Element 0 keeps its filler kind, so reading the wrong element would lose the capacitance
        // in the polarized case.
        elements[1].ElemKind = kind;
        record = filled_record();
        EXPECT_EQ(report(1), 0);
        dovrel_op_values expected = reset_record();
        // The element's value slot 0 is reported in slot 1 of the record; slot 0 there stays 0.0.
        if (kind == DOVREL_KIND_POLARIZED) expected.OpValues[1] = 4.7e-6;
        // Bytes 66-71, 84-87 and 100-103 keep the host's contents.
        EXPECT_EQ(differing_bytes(record, expected), std::vector<size_t>{});
    }
    EXPECT_TRUE(window.texts().empty());
}

TEST_F(OperatingValues, IndexIsCheckedAfterTheReset)
{
    // With two elements, 2 is the first index out of range.
    for (int32_t index : {2, -1, INT32_MIN, INT32_MAX}) {
        // Refilled before each call, so a reset left over from the previous round can't pass for a
        // new one.
        record = filled_record();
        EXPECT_EQ(failure_of([&] { report(index, 17); }), DOVREL_FAILURE_RANGE) << index;
        EXPECT_EQ(differing_bytes(record, reset_record()), std::vector<size_t>{});
        // The language passed with the failing call is stored all the same, so that too happens
        // before the index is refused.
        EXPECT_EQ(current_language_unit(), u16("Fの"));
        EXPECT_TRUE(lock_is_free());
    }
    // In an empty array even index 0 is out of range. A null array variable, tried next, must give
    // the same range failure, again after the reset.
    HostArray<dovrel_element> none;
    record = filled_record();
    EXPECT_EQ(failure_of([&] { CalOpera(0, none.variable(), 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 0, 0, &record); }),
              DOVREL_FAILURE_RANGE);
    EXPECT_EQ(differing_bytes(record, reset_record()), std::vector<size_t>{});
    record = filled_record();
    EXPECT_EQ(failure_of([&] { CalOpera(0, nullptr, 0, 0, DOVREL_LANGUAGE_ENGLISH, 0, 0, 0, &record); }),
              DOVREL_FAILURE_RANGE);
    EXPECT_EQ(differing_bytes(record, reset_record()), std::vector<size_t>{});
}

} // namespace
