// How the host writes text on Windows: UTF-16 through the console itself
// when the stream is a console, the UTF-8 bytes when it is redirected to
// a file, a pipe or NUL. (The redirected bytes, in Cyrillic, Hebrew,
// Arabic and CJK, are checked by the command-line table.)
#include <gtest/gtest.h>

#include <windows.h>

#include "win32/console_output.h"

namespace host::platform {
namespace {

struct Handle {
    HANDLE value;
    ~Handle()
    {
        if (value != INVALID_HANDLE_VALUE && value != nullptr) CloseHandle(value);
    }
};

TEST(ConsoleOutput, RedirectedStreamsGetTheBytes)
{
    SECURITY_ATTRIBUTES plain{sizeof plain, nullptr, FALSE};
    wchar_t folder[MAX_PATH];
    GetTempPathW(MAX_PATH, folder);
    const std::wstring path = std::wstring(folder) + L"dovrel-console-output-test.txt";
    const Handle file{CreateFileW(path.c_str(), GENERIC_WRITE, 0, &plain, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr)};
    ASSERT_NE(file.value, INVALID_HANDLE_VALUE);
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, &plain, 0));
    const Handle reader{read_end}, writer{write_end};
    const Handle nothing{CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_WRITE, &plain,
                                     OPEN_EXISTING, 0, nullptr)};

    const struct {
        const char *what;
        HANDLE handle;
    } cases[] = {{"a file", file.value},
                 {"a pipe", writer.value},
                 {"NUL", nothing.value},
                 {"no stream", INVALID_HANDLE_VALUE},
                 {"a null handle", nullptr}};
    for (const auto &c : cases)
        EXPECT_EQ(output_kind(c.handle), ConsoleOutput::utf8_bytes) << c.what;
}

TEST(ConsoleOutput, AConsoleGetsUtf16)
{
    const Handle console{CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr)};
    DWORD mode = 0;
    if (console.value == INVALID_HANDLE_VALUE || !GetConsoleMode(console.value, &mode))
        GTEST_SKIP() << "no console attached";
    EXPECT_EQ(output_kind(console.value), ConsoleOutput::utf16);
}

} // namespace
} // namespace host::platform
