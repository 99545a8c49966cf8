/*
 * Counts each error text that reaches the host window and prints the newest one; other messages
 * are left uncounted.
 */
#include <cstdio>

#include "console.h"
#include "host.h"

namespace host {

ErrorReports::ErrorReports()
{
    window_.on_message([this](uint32_t message) {
        if (message != DOVREL_WM_ERROR_TEXT) return;
        ++count_;
        const std::vector<std::u16string> texts = window_.texts();
        if (!texts.empty()) print("  [error channel] %s\n", utf8(texts.back()).c_str());
    });
}

} // namespace host
