// Dovrel.dll as Windows sees it: its string table and version resource.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "resources/resource_tables.h"
#include "support/host_fixture.h"

namespace {

// Loads the library once, on the first call, and hands the same handle to the tests, which read
// its resources back through the Windows resource functions. Strings are compared with the table
// in resource_tables.h, and the version block is read from the file on disk.
HMODULE module()
{
    static HMODULE loaded = LoadLibraryW(L"Dovrel.dll");
    return loaded;
}

std::u16string resource_text(UINT id)
{
    const wchar_t *text = nullptr;
    // A buffer size of 0 makes LoadStringW store a pointer to the resource itself. That text has
    // no terminating zero, so the returned length must bound the copy.
    const int length = LoadStringW(module(), id, reinterpret_cast<LPWSTR>(&text), 0);
    return length > 0 ? std::u16string(reinterpret_cast<const char16_t *>(text), length)
                      : std::u16string();
}

TEST(DllResources, EveryTextIdentifierYieldsExactlyItsText)
{
    // With a null handle the lookups would search the test program instead.
    ASSERT_NE(module(), nullptr);
    // The fixed count keeps the loop from passing over a table that has lost entries.
    ASSERT_EQ(dovrel::resources::text_table_size, 208u);
    for (size_t i = 0; i < dovrel::resources::text_table_size; ++i) {
        const auto &entry = dovrel::resources::text_table[i];
        EXPECT_EQ(resource_text(entry.id), entry.text) << entry.id;
    }
    // Spot checks against the texts as written, blanks and scripts included.
    EXPECT_EQ(resource_text(9000), u"PCapacitors;");
    EXPECT_EQ(resource_text(12113), u" a été détruite (V) ");
    EXPECT_EQ(resource_text(17113), u"（Ⅴ）が破壊されている");
    EXPECT_EQ(resource_text(57011), u"'एफ;");
    EXPECT_EQ(resource_text(9017), u";");
}

TEST(DllResources, IdentifiersWithoutATextAreEmpty)
{
    // These lie between, just past or outside the used identifiers, where a wrongly numbered text
    // would appear.
    for (UINT id : {9004u, 9018u, 12099u, 12101u, 8000u, 9099u, 9101u, 0u})
        EXPECT_EQ(resource_text(id), u"") << id;
}

TEST(DllResources, TextsAreStoredUnderEnglishUnitedStates)
{
    // String table blocks hold 16 strings: block id / 16 + 1.
    const LANGID english_us = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    // Identifier 9000 falls in block 9000 / 16 + 1 = 563. The French lookup must fail because the
    // text's language is chosen by identifier, not by resource language.
    EXPECT_NE(FindResourceExW(module(), RT_STRING, MAKEINTRESOURCEW(9000 / 16 + 1), english_us),
              nullptr);
    EXPECT_EQ(FindResourceExW(module(), RT_STRING, MAKEINTRESOURCEW(9000 / 16 + 1),
                              MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH)),
              nullptr);
}

TEST(DllResources, VersionInformation)
{
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(module(), path, MAX_PATH);
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
    ASSERT_GT(size, 0u);
    std::string data(size, '\0');
    ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, data.data()));

    VS_FIXEDFILEINFO *fixed = nullptr;
    UINT length = 0;
    // The returned pointers lead into data, so it must outlive their use.
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &length));
    EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), 16);
    EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), 0);

    auto string_value = [&](const wchar_t *name) {
        // 0409 is English (United States) and 04B0 is code page 1200, Unicode.
        std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        wchar_t *value = nullptr;
        UINT chars = 0;
        // A missing entry comes back empty and fails the comparison.
        if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void **>(&value), &chars))
            return std::wstring();
        return std::wstring(value);
    };
    EXPECT_EQ(string_value(L"FileDescription"), L"Composant Capacite");
    EXPECT_EQ(string_value(L"OriginalFilename"), L"Dovrel.dll");
    EXPECT_EQ(string_value(L"InternalName"), L"Dovrel");
}

} // namespace
