// The version of dovrel/version.h against what the built libraries say:
// the identity text, which a host reads at run time, and on Windows the
// VERSIONINFO of both DLLs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dovrel/dovrel.h"
#include "dovrel/version.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// A length-prefixed 8-bit text, as Identity writes it.
std::string short_string(const std::string &text)
{
    // One byte holds the length, so the text may have at most 255 characters; an empty text
    // becomes a single zero byte.
    return std::string(1, static_cast<char>(text.size())) + text;
}

int32_t version_of(const std::string &text)
{
    // The named string keeps the bytes alive during the call, which gets only a pointer into them.
    const std::string prefixed = short_string(text);
    return dovrel_version_of_identity(reinterpret_cast<const uint8_t *>(prefixed.data()));
}

TEST(Version, ReadFromTheIdentityText)
{
    // The number is major * 1000 + minor, so V16.12 gives 16012. The minor part must stay below
    // 1000: V1.1000 would otherwise give 2000, the same as V2.0. Anything before, after or missing
    // from the expected form gives -1.
    const struct {
        const char *text;
        int32_t number;
    } cases[] = {
        {"V16.0", 16000}, {"V16.12", 16012}, {"V1.999", 1999},  {"V123456.7", 123456007},
        {"16.0", -1},     {"v16.0", -1},     {"V16", -1},       {"V16.", -1},
        {"V.5", -1},      {"V16.0 ", -1},    {"V16.0a", -1},    {"V16,0", -1},
        {"V1.1000", -1},  {"V1234567.0", -1}, {"V-1.0", -1},    {"", -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(version_of(c.text), c.number);
    }
}

TEST(Version, ServesTheSameMajorAndAnyLaterMinor)
{
    // The lowest number of this major version; its minor versions run up to 999 above it.
    const int32_t major = DOVREL_VERSION_MAJOR * 1000;
    // The row one above the current number stays within the major version only while the minor is
    // below 999. The row one below is refused in either case: it is an earlier minor or, from
    // minor 0, the previous major's 999.
    const struct {
        const char *what;
        int32_t loaded;
        bool serves;
    } cases[] = {
        {"this version", DOVREL_VERSION_NUMBER, true},
        {"a later minor version", DOVREL_VERSION_NUMBER + 1, true},
        {"an earlier version", DOVREL_VERSION_NUMBER - 1, false},
        {"the last minor version", major + 999, true},
        {"the next major version", major + 1000, false},
        {"the previous major version", major - 1000 + 999, false},
        {"no version", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(dovrel_version_serves(c.loaded) != 0, c.serves);
    }
}

TEST(Version, IsTheModulesIdentityVersion)
{
    // Each buffer has room for the length byte and the 255 characters passed as its limit.
    uint8_t description[256], author[256], version[256], web_address[256], module_name[256];
    Identity(description, 255, author, 255, version, 255, web_address, 255, module_name, 255);
    // The length comes from the first byte, so the comparison does not depend on a terminating
    // zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(version + 1), version[0]),
              std::string("V") + DOVREL_VERSION_TEXT);
    EXPECT_EQ(dovrel_version_of_identity(version), DOVREL_VERSION_NUMBER);
    EXPECT_TRUE(dovrel_version_serves(dovrel_version_of_identity(version)));
}

#ifdef _WIN32
// Both DLLs carry the version in their VERSIONINFO, numbers and texts.
TEST(Version, IsEachDllsVersionInformation)
{
    wchar_t program[MAX_PATH];
    // A null module means the running test program, so the DLLs are looked for in its own folder;
    // the returned length leaves out the terminating zero.
    const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program, length);
    // The cut keeps the last separator, so a file name can be appended directly. With no
    // separator, npos + 1 wraps to 0 and the folder becomes empty.
    folder.resize(folder.find_last_of(L"\\/") + 1);
    // Widening character by character is right only for ASCII, which the version text has to be.
    const std::wstring version_text(DOVREL_VERSION_TEXT, DOVREL_VERSION_TEXT + std::strlen(DOVREL_VERSION_TEXT));

    const struct {
        const wchar_t *file, *description;
    } cases[] = {{L"Dovrel.dll", L"Composant Capacite"},
                 {L"unitconv.dll", L"Dovrel value conversion"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.file, c.file + std::wcslen(c.file)));
        const std::wstring path = folder + c.file;
        DWORD ignored = 0;
        // A size of 0 means failure, and the assertion below then ends the whole test, including
        // DLLs not yet reached.
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        ASSERT_GT(size, 0u);
        std::string data(size, '\0');
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));

        // The query sets this to point into the data block, so it needs no freeing but must not
        // outlive the block.
        VS_FIXEDFILEINFO *fixed = nullptr;
        UINT fixed_length = 0;
        ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void **>(&fixed), &fixed_length));
        // Each 32-bit field packs two 16-bit parts, major above minor: 16.12 would be 0x0010000C.
        EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), DOVREL_VERSION_MAJOR);
        EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), DOVREL_VERSION_MINOR);
        EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), DOVREL_VERSION_MAJOR);
        EXPECT_EQ(LOWORD(fixed->dwProductVersionMS), DOVREL_VERSION_MINOR);

        auto string_value = [&](const wchar_t *name) {
            // The language and code page block is fixed here, so texts stored under another block
            // are not found.
            const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
            wchar_t *value = nullptr;
            UINT chars = 0;
            // A missing entry gives an empty string, which fails the comparison by name instead of
            // reading through a null pointer.
            if (!VerQueryValueW(data.data(), key.c_str(), reinterpret_cast<void **>(&value), &chars))
                return std::wstring();
            return std::wstring(value);
        };
        EXPECT_EQ(string_value(L"FileVersion"), version_text);
        EXPECT_EQ(string_value(L"ProductVersion"), version_text);
        EXPECT_EQ(string_value(L"OriginalFilename"), c.file);
        EXPECT_EQ(string_value(L"FileDescription"), c.description);
    }
}
#endif

} // namespace
