// The family's pictures, the symbol geometry and the name prefix, as the
// host sees them through the exports.
#include <gtest/gtest.h>

#include <mutex>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/bitmap_pixels.h"
#include "support/host_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using namespace dovrel::test;

// The four pictures, row 0 at the top, one palette index per pixel.
// Columns: IMAG1 (family), IMAG2 (standard), IMAG3 (polarized), IMAG4
// (variable).
const char *const picture_rows[16][4] = {
    {"F9FFFFF00FFFFFFF", "D9DDDDD00DDDDDDD", "D9D0DDD00DDDDDDD", "D9DDDDD00DDDDDDD"},
    {"99FFFFF00FFFFFFF", "99DDDDD00DDDDDDD", "99000DD00DDDDDDD", "99DDDDD00DDD000D"},
    {"FFFFFFF00FFFFFFF", "DDDDDDD00DDDDDDD", "DDD0DDD00DDDDDDD", "DDDDDDD00DDDD00D"},
    {"FFFFFFF00FFFFFFF", "DDDDDDD00DDDDDDD", "DDDDDDD00DDDDDDD", "DDDDDDD00DDD0D0D"},
    {"F00000000000000F", "D00000000000000D", "D00000000000000D", "DDD0000000000DDD"},
    {"F00000000000000F", "D00000000000000D", "D00000000000000D", "DDD0000000000DDD"},
    {"FFFFFFFFFFFFFFFF", "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD", "DDDDDDDDD0DDDDDD"},
    {"FFFFFFFFFFFFFFFF", "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD", "DDDDDDDD0DDDDDDD"},
    {"FFFFFFFFFFFFFFFF", "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD", "DDDDDDD0DDDDDDDD"},
    {"FFFFFFFFFFFFFFFF", "DDDDDDDDDDDDDDDD", "DDDDDDDDDDDDDDDD", "DDDDDD0DDDDDDDDD"},
    {"F00000000000000F", "D00000000000000D", "D00000000000000D", "DDD0000000000DDD"},
    {"F00000000000000F", "D00000000000000D", "D00000000000000D", "DDD0000000000DDD"},
    {"FFFFFFF00FFFFFFF", "DDDDDDD00DDDDDDD", "DDDDDDD00DDDDDDD", "DDD0DDD00DDDDDDD"},
    {"FFFFFFF00FFFFFFF", "DDDDDDD00DDDDDDD", "DDDDDDD00DDDDDDD", "DD0DDDD00DDDDDDD"},
    {"FFFFFFF00FFFFFFF", "DDDDDDD00DDDDDDD", "DD000DD00DDDDDDD", "D0DDDDD00DDDDDDD"},
    {"FFFFFFF00FFFFFFF", "DDDDDDD00DDDDDDD", "DDDDDDD00DDDDDDD", "DDDDDDD00DDDDDDD"},
};

// The standard 16-colour palette as red-green-blue.
const uint32_t palette_rgb[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                  0x008080, 0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00,
                                  0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

// Takes column `picture` of the table, where 0 stands for IMAG1 and 3 for IMAG4. Other values
// would index past the four columns, so callers keep to 0 to 3.
std::vector<std::string> expected_rows(int picture)
{
    std::vector<std::string> rows;
    for (const auto &row : picture_rows) rows.emplace_back(row[picture]);
    return rows;
}

// The position of a digit is the palette index it stands for, which makes decoded rows directly
// comparable with the strings in picture_rows.
const char hex_digits[] = "0123456789ABCDEF";

// The top byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by 24
// would not fit a signed int. The bytes 28 00 00 00 give 40.
uint32_t le32(const uint8_t *p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }
uint16_t le16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// A 232-byte device-independent bitmap, field by field: the header, the
// palette as blue-green-red-0, and the pixels bottom-up, the left one of
// each pair in the high half of its byte.
void expect_dib(const uint8_t *dib, int picture)
{
    SCOPED_TRACE("IMAG" + std::to_string(picture + 1));
    EXPECT_EQ(le32(dib + 0), 40u);                           // header size
    EXPECT_EQ(static_cast<int32_t>(le32(dib + 4)), 16);      // width
    EXPECT_EQ(static_cast<int32_t>(le32(dib + 8)), 16);      // height, positive: bottom-up
    EXPECT_EQ(le16(dib + 12), 1);                            // planes
    EXPECT_EQ(le16(dib + 14), 4);                            // bits per pixel
    EXPECT_EQ(le32(dib + 16), 0u);                           // no compression
    // 16 pixels of 4 bits make 8 bytes a row, already a multiple of four and so without padding;
    // 16 rows make 128 bytes.
    EXPECT_EQ(le32(dib + 20), 128u);                         // image size
    // The four remaining header fields are zero. A zero count of used colours means the full
    // palette, 16 entries at 4 bits per pixel.
    for (int field = 24; field < 40; field += 4) EXPECT_EQ(le32(dib + field), 0u) << field;
    for (int i = 0; i < 16; ++i) {
        // The palette follows the 40-byte header with 4 bytes per colour, so it ends at 40 + 64 =
        // 104, where the pixels begin.
        const uint8_t *entry = dib + 40 + 4 * i;
        const uint32_t rgb = palette_rgb[i];
        EXPECT_EQ(entry[0], rgb & 0xFF) << "blue of colour " << i;
        EXPECT_EQ(entry[1], (rgb >> 8) & 0xFF) << "green of colour " << i;
        EXPECT_EQ(entry[2], rgb >> 16) << "red of colour " << i;
        EXPECT_EQ(entry[3], 0) << "colour " << i;
    }
    std::vector<std::string> rows;
    for (int row = 0; row < 16; ++row) {
        // Turns the stored order round: row 0 lies last, at 104 + 120 = 224, and row 15 first, at
        // 104. The last byte read is 231.
        const uint8_t *stored = dib + 104 + 8 * (15 - row);
        std::string text;
        for (int b = 0; b < 8; ++b) {
            // The high half goes first because it holds the left pixel: a stored 0xF9 becomes
            // "F9", the start of row 0 of IMAG1.
            text += hex_digits[stored[b] >> 4];
            text += hex_digits[stored[b] & 0xF];
        }
        rows.push_back(text);
    }
    EXPECT_EQ(rows, expected_rows(picture));
}

// What a host sees of a returned bitmap: each pixel as the index of its
// colour in the palette ('?' for a colour outside it), row 0 at the top.
std::vector<std::string> rows_of(dovrel_bitmap bitmap)
{
    std::vector<std::string> rows;
    const std::optional<hostkit::Pixels> pixels = hostkit::decode_bitmap(bitmap);
    // An undecodable bitmap or one of another size gives an empty list. It can never equal the 16
    // expected rows, so the caller's comparison fails without a pixel being read out of range.
    if (!pixels || pixels->width != 16 || pixels->height != 16) return rows;
    for (int row = 0; row < 16; ++row) {
        std::string text;
        for (int column = 0; column < 16; ++column) {
            char digit = '?';
            // The loop needs no early exit: the 16 palette colours are all different, so at most
            // one index matches.
            for (int i = 0; i < 16; ++i)
                if (palette_rgb[i] == pixels->at(column, row)) digit = hex_digits[i];
            text += digit;
        }
        rows.push_back(text);
    }
    return rows;
}

// A marker that is neither null nor a handle from the module. It lets a test tell an export that
// stored null from one that stored nothing.
dovrel_bitmap const not_yet_written = reinterpret_cast<dovrel_bitmap>(uintptr_t{0x5EED});

// ---------------------------------------------------------------- pictures

TEST(Pictures, ImagCompoGivesTheFamilyThenEachVariant)
{
    for (int32_t index = 0; index < 4; ++index) {
        dovrel_bitmap first = not_yet_written;
        dovrel_bitmap second = not_yet_written;
        ImagCompo(index, &first, 0xBEEF);
        ImagCompo(index, &second, 0);
        ASSERT_NE(first, nullptr) << index;
        EXPECT_EQ(rows_of(first), expected_rows(index)) << index;
        // Every call gives a new object of the caller's own.
        EXPECT_NE(first, second) << index;
        // Both bitmaps are released only after the comparison. Were the first freed before the
        // second call, its handle value could be reused and the two could be equal by chance.
        SupImage(&first);
        SupImage(&second);
    }
}

TEST(Pictures, IndicesWithoutAPictureGiveNull)
{
    // 4 is the first index past the last picture. INT32_MAX is left out because it ends in a
    // failure instead of a null, as the next test shows.
    for (int32_t index : {4, -1, -2, 9, INT32_MIN}) {
        dovrel_bitmap bitmap = not_yet_written;
        EXPECT_EQ(failure_of([&] { ImagCompo(index, &bitmap, 0); }), std::nullopt) << index;
        EXPECT_EQ(bitmap, nullptr) << index;
    }
}

TEST(Pictures, LastIndexOverflowsAndStoresNothing)
{
    dovrel_bitmap bitmap = not_yet_written;
    // Index i goes with the picture numbered i + 1, and for INT32_MAX that number does not fit in
    // int32_t. The marker must survive, so the failure has to come before the handle is stored.
    EXPECT_EQ(failure_of([&] { ImagCompo(INT32_MAX, &bitmap, 0); }), DOVREL_FAILURE_OVERFLOW);
    EXPECT_EQ(bitmap, not_yet_written);
}

#ifdef _WIN32
TEST(Pictures, ResourcesAreFrenchBitmapsOf232Bytes)
{
    // Finds the module already loaded in this process without adding a reference, so there is
    // nothing to release afterwards.
    HMODULE module = GetModuleHandleW(L"Dovrel.dll");
    ASSERT_NE(module, nullptr);
    const wchar_t *names[4] = {L"IMAG1", L"IMAG2", L"IMAG3", L"IMAG4"};
    for (int picture = 0; picture < 4; ++picture) {
        HRSRC found = FindResourceExW(module, MAKEINTRESOURCEW(2) /* RT_BITMAP */, names[picture],
                                      MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH));
        ASSERT_NE(found, nullptr) << picture;
        // The size is asserted before the contents because expect_dib reads all 232 bytes without
        // a check of its own.
        ASSERT_EQ(SizeofResource(module, found), 232u) << picture;
        // The resource memory belongs to the loaded module; the pointer is only read and never
        // freed.
        const auto *dib = static_cast<const uint8_t *>(LockResource(LoadResource(module, found)));
        ASSERT_NE(dib, nullptr);
        expect_dib(dib, picture);
    }
}
#else
TEST(Pictures, BitmapObjectHoldsTheDeviceIndependentBitmap)
{
    for (int32_t index = 0; index < 4; ++index) {
        dovrel_bitmap bitmap = nullptr;
        ImagCompo(index, &bitmap, 0);
        ASSERT_NE(bitmap, nullptr);
        const auto *object = static_cast<const dovrel_posix_bitmap *>(bitmap);
        EXPECT_EQ(object->magic, DOVREL_BITMAP_MAGIC);
        // The bytes are read through the handle itself, so the check has to come before SupImage
        // releases the object.
        expect_dib(object->dib, index);
        SupImage(&bitmap);
    }
}
#endif

// The record as PointCompo leaves it: size, pin count and the two pins,
// bytes 4 to 10 of each pin entry as they were.
dovrel_component with_geometry(dovrel_component record)
{
    // `record` is a copy, so the caller's snapshot stays as it was. The pins sit in column 8 on
    // the top row 0 and the bottom row 15, where the pictures have their black leads.
    record.SymbolWidth = 16;
    record.SymbolHeight = 16;
    record.PinCount = 2;
    record.Pins[0].PinX = 8;
    record.Pins[0].PinY = 0;
    record.Pins[0].PinFlag = 0;
    record.Pins[1].PinX = 8;
    record.Pins[1].PinY = 15;
    record.Pins[1].PinFlag = 0;
    return record;
}

dovrel_component with_prefix(dovrel_component record)
{
    // All ten units are written, "Cap" and seven zeros, so old contents left behind the name would
    // show up as differing bytes.
    const uint16_t prefix[10] = {u'C', u'a', u'p', 0, 0, 0, 0, 0, 0, 0};
    std::memcpy(record.NamePrefix, prefix, sizeof prefix);
    return record;
}

TEST(Pictures, DonneCompoPicksThePictureByVariantAndMaySetTheGeometry)
{
    // A known variant v has picture v + 1, because picture 0 is the family's own. Variant 3 is the
    // first one without a picture.
    struct Case {
        uint16_t variant;
        int picture; // -1: none
    } cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, -1}, {65535, -1}};
    for (const Case &c : cases) {
        // 0x80 stands beside 1 to show that any non-zero value asks for the geometry, not just 1
        // or a set lowest bit.
        for (uint8_t set_geometry : {0, 1, 0x80}) {
            SCOPED_TRACE(testing::Message() << "variant " << c.variant << ", argument 3 "
                                            << int{set_geometry});
            dovrel_component record = make_component(c.variant, {u"10µ"}, 0xA7);
            const dovrel_component before = record;
            dovrel_bitmap bitmap = not_yet_written;
            DonneCompo(&bitmap, &record, set_geometry);
            // The geometry needs both conditions: with variant 3 the record must stay untouched
            // even when the argument is 1.
            const bool geometry = set_geometry != 0 && c.picture >= 0;
            // The whole record is compared, so a write outside the expected fields is reported by
            // its byte offset.
            EXPECT_EQ(differing_bytes(record, geometry ? with_geometry(before) : before),
                      std::vector<size_t>{});
            if (c.picture < 0) {
                EXPECT_EQ(bitmap, nullptr);
            } else {
                ASSERT_NE(bitmap, nullptr);
                EXPECT_EQ(rows_of(bitmap), expected_rows(c.picture));
                SupImage(&bitmap);
            }
        }
    }
    EXPECT_TRUE(lock_is_free());
}

TEST(Pictures, SupImageNullsTheHandleWhateverItHeld)
{
    dovrel_bitmap bitmap = nullptr;
    ImagCompo(1, &bitmap, 0);
    ASSERT_NE(bitmap, nullptr);
    // Keeps a second copy of the handle, since SupImage nulls the variable it is given. The copy
    // then serves to pass an already released handle.
    dovrel_bitmap stale = bitmap;
    SupImage(&bitmap);
    EXPECT_EQ(bitmap, nullptr);
#ifdef _WIN32
    EXPECT_EQ(GetObjectType(stale), 0u); // the object is gone
#endif
    EXPECT_EQ(failure_of([&] { SupImage(&stale); }), std::nullopt);
    EXPECT_EQ(stale, nullptr);
    dovrel_bitmap null = nullptr;
    EXPECT_EQ(failure_of([&] { SupImage(&null); }), std::nullopt);
    EXPECT_EQ(null, nullptr);
    EXPECT_TRUE(lock_is_free());
}

// ---------------------------------------------------------------- geometry

TEST(Geometry, PointCompoWritesSizeAndPinsAndNothingElse)
{
    for (uint16_t variant : {0, 1, 2, 3, 7, 65535}) {
        dovrel_component record = make_component(variant, {}, 0xA7);
        const dovrel_component before = record;
        PointCompo(&record);
        // Variants 0 to 2 all get the same geometry; 3, 7 and 65535 must leave each byte as it
        // was.
        EXPECT_EQ(differing_bytes(record, variant < 3 ? with_geometry(before) : before),
                  std::vector<size_t>{})
            << "variant " << variant;
    }
}

// ------------------------------------------------------------------ naming

class Naming : public ::testing::Test {
protected:
    void SetUp() override
    {
        register_host(window);
        // Variants 1 and 7 around a variable one; every prefix unit non-zero.
        const uint16_t variants[3] = {1, 7, 2};
        for (size_t i = 0; i < components.size(); ++i)
            components[i] = make_component(variants[i], {u"10µ"}, static_cast<uint8_t>(0xA1 + i));
        // Taken last, once all three records are filled, as this snapshot is what every later
        // comparison starts from.
        before = components.bytes();
    }
    dovrel_component original(size_t i) const
    {
        dovrel_component record;
        // The snapshot holds 16 bytes ahead of the first record, so record 2 starts at 16 + 2 *
        // sizeof record.
        std::memcpy(&record, before.data() + 16 + i * sizeof record, sizeof record);
        return record;
    }
    void expect_records(const dovrel_component (&expected)[3])
    {
        // All three records are checked, not just the one a call was aimed at, so a write to a
        // neighbour is noticed too.
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(differing_bytes(components[i], expected[i]), std::vector<size_t>{})
                << "record " << i;
    }

    ErrorWindow window;
    HostArray<dovrel_component> components{3};
    std::vector<std::byte> before;
};

TEST_F(Naming, MakeCompoWritesThePrefixAndTheGeometryOfAKnownVariant)
{
    EXPECT_EQ(MakeCompo(~0ull, 0, components.variable(), 1, 2, 3, DOVREL_LANGUAGE_ENGLISH), 1);
    EXPECT_EQ(MakeCompo(0, 1, components.variable(), 0, 0, 0, DOVREL_LANGUAGE_ENGLISH), 1);
    // Record 0 has variant 1 and gets prefix and geometry. Record 1 has the unknown variant 7 and
    // gets the prefix alone, though the call still returns 1. Record 2 was never addressed.
    expect_records({with_prefix(with_geometry(original(0))), with_prefix(original(1)), original(2)});
    EXPECT_TRUE(lock_is_free());
}

TEST_F(Naming, ChangeCompoAndNumChgCompoWriteOnlyThePrefix)
{
    EXPECT_EQ(ChangeCompo(~0ull, 2, 0xFFFF, components.variable(), 1, 2, DOVREL_LANGUAGE_ENGLISH), 0);
    EXPECT_EQ(NumChgCompo(~0ull, 0, 0xFFFF, components.variable(), 1, 2), 0);
    // Records 0 and 2 have known variants, yet their geometry must stay as it was: that is the
    // difference from MakeCompo.
    expect_records({with_prefix(original(0)), original(1), with_prefix(original(2))});
    EXPECT_TRUE(lock_is_free());
}

TEST_F(Naming, IndexOutsideTheArrayFailsBeforeAnyWrite)
{
    // Two kinds of null are tried: a valid variable that holds a null array, and a null pointer in
    // place of the variable.
    dovrel_component *null_array = nullptr;
    struct Case {
        const char *what;
        uint16_t index;
        dovrel_component **variable;
    } cases[] = {{"at the count", 3, components.variable()},
                 {"far past it", 65535, components.variable()},
                 {"null array", 0, &null_array},
                 {"null variable", 0, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(failure_of([&] { MakeCompo(0, c.index, c.variable, 0, 0, 0, DOVREL_LANGUAGE_ENGLISH); }),
                  DOVREL_FAILURE_RANGE);
        EXPECT_EQ(failure_of([&] { ChangeCompo(0, c.index, 0, c.variable, 0, 0, DOVREL_LANGUAGE_ENGLISH); }),
                  DOVREL_FAILURE_RANGE);
        EXPECT_EQ(failure_of([&] { NumChgCompo(0, c.index, 0, c.variable, 0, 0); }),
                  DOVREL_FAILURE_RANGE);
        // One snapshot serves all cases because no call here may write. The comparison covers the
        // bytes before the first record as well.
        EXPECT_TRUE(components.bytes() == before);
        // A call that ends in a failure must have given the lock back too, or later calls from
        // other threads would wait for it.
        EXPECT_TRUE(lock_is_free());
    }
}

TEST_F(Naming, LanguageCodeIsStoredEvenWhenTheIndexFails)
{
    EXPECT_EQ(failure_of([&] { MakeCompo(0, 3, components.variable(), 0, 0, 0, 17); }),
              DOVREL_FAILURE_RANGE);
    EXPECT_EQ(current_language_unit(), u"Fの");
    // A second code with a different expected unit shows that this failing call stored its own
    // code and that the result is not left over from the first.
    EXPECT_EQ(failure_of([&] { ChangeCompo(0, 3, 0, components.variable(), 0, 0, 4); }),
              DOVREL_FAILURE_RANGE);
    EXPECT_EQ(current_language_unit(), u"F類");
}

TEST_F(Naming, NumChgCompoKeepsTheCurrentLanguageCode)
{
    for (uint16_t language : {DOVREL_LANGUAGE_JAPANESE, DOVREL_LANGUAGE_CHINESE, DOVREL_LANGUAGE_ENGLISH}) {
        // NumChgCompo takes no language argument, so ChangeCompo sets the code first. Three
        // languages are tried so that a fixed code stored by NumChgCompo would be caught.
        ChangeCompo(0, 0, 0, components.variable(), 0, 0, language);
        const std::u16string unit = current_language_unit();
        NumChgCompo(0, 1, 0, components.variable(), 0, 0);
        EXPECT_EQ(current_language_unit(), unit) << language;
    }
    // The loop only compares before with after; this checks an absolute value. English comes last,
    // so its unit is expected here.
    EXPECT_EQ(current_language_unit(), u"F");
}

} // namespace
