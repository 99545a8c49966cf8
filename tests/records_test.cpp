// Host dynamic arrays and record fields, as the module reads and writes them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/check_failure.h"
#include "records/host_array.h"
#include "records/records.h"

namespace {

using namespace dovrel;

// A host array of doubles with its 12-byte header before element 0.
struct DoubleArray {
    // The header needs 12 bytes, but two 8-byte words are reserved so that the doubles stay 8-byte
    // aligned; a count of 3 gives 6 words. A negative count takes room for no elements, because
    // cast to size_t it would ask for a huge vector.
    explicit DoubleArray(int64_t count) : storage(2 + static_cast<size_t>(count > 0 ? count : 0) + 1)
    {
        element0 = reinterpret_cast<double *>(storage.data() + 2);
        // The count fills the 8 bytes just before element 0 and is stored as given, so an array
        // made with -5 really carries -5.
        std::memcpy(reinterpret_cast<unsigned char *>(element0) - 8, &count, 8);
    }
    std::vector<uint64_t> storage;
    double *element0;
};

// A call that returns normally or fails with another code gives false; an exception of another
// type passes through to the test.
bool is_range_failure(const std::function<void()> &f)
{
    try {
        f();
    } catch (const CheckFailure &failure) {
        return failure.code() == DOVREL_FAILURE_RANGE;
    }
    return false;
}

TEST(HostArray, IndexIsCheckedAgainstTheStoredCount)
{
    DoubleArray array(3);
    double *variable = array.element0;
    EXPECT_EQ(records::count(&variable), 3);
    records::store_entry(&variable, 2, 4.5);
    EXPECT_EQ(records::load_entry(&variable, 2), 4.5);
    EXPECT_TRUE(is_range_failure([&] { records::load_entry(&variable, 3); }));
    EXPECT_TRUE(is_range_failure([&] { records::load_entry(&variable, -1); }));
    EXPECT_TRUE(is_range_failure([&] { records::load_entry(&variable, INT64_MIN); }));
}

TEST(HostArray, NullVariableIsAnEmptyArray)
{
    double *variable = nullptr;
    EXPECT_EQ(records::count(&variable), 0);
    EXPECT_TRUE(is_range_failure([&] { records::load_entry(&variable, 0); }));
    // Here the variable itself is missing, one level above a variable that holds null.
    double *const *no_variable = nullptr;
    EXPECT_EQ(records::count(no_variable), 0);
    EXPECT_TRUE(is_range_failure([&] { records::load_entry(no_variable, 0); }));
}

TEST(HostArray, NegativeStoredCountRefusesEveryIndex)
{
    // Read as unsigned, -5 would be a huge count and index 0 would pass the check.
    DoubleArray array(-5);
    double *variable = array.element0;
    EXPECT_TRUE(is_range_failure([&] { records::load_entry(&variable, 0); }));
}

// The accessors take their own record's type and no other.
template <class Record>
concept reads_element_fields = requires(const Record *record) {
    records::element::number(record);
    records::element::value(record, 0);
};
template <class Record>
concept reads_component_fields = requires(const Record *record) {
    records::component::number(record);
    records::component::pin(record, 0);
};
static_assert(reads_element_fields<dovrel_element> && !reads_element_fields<dovrel_component> &&
              !reads_element_fields<void>);
static_assert(reads_component_fields<dovrel_component> && !reads_component_fields<dovrel_element>);

TEST(Records, AccessorsTouchExactlyTheirFieldAtAnyAlignment)
{
    // An odd start address: the accessors must not assume alignment.
    std::vector<unsigned char> bytes(sizeof(dovrel_element) + 1, 0xEE);
    // The record starts one byte into the vector, so byte i of the record is bytes[i + 1] in the
    // loop below.
    auto *element = reinterpret_cast<dovrel_element *>(bytes.data() + 1);
    constexpr size_t max_voltage_slot = 1;
    records::element::set_number(element, 0x1234);
    records::element::set_value(element, max_voltage_slot, 50.0);
    EXPECT_EQ(records::element::number(element), 0x1234);
    EXPECT_EQ(records::element::value(element, max_voltage_slot), 50.0);
    for (size_t i = 0; i < bytes.size() - 1; ++i) {
        // The number takes 2 bytes at offset 16 and value 1 takes 8 bytes at offset 80; the rest
        // must still hold the 0xEE fill.
        const bool in_number = i >= 16 && i < 18;
        const bool in_value = i >= 80 && i < 88;
        if (!in_number && !in_value) {
            EXPECT_EQ(bytes[i + 1], 0xEE) << "byte " << i;
        }
    }
}

} // namespace
