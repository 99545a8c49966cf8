/*
 * Reports a condition by writing into a buffer that the host lends: the first message's reply is
 * its address, the text is put together there, and the same address then goes back with two
 * further messages.
 */
#include "frame/error_report.h"

#include <algorithm>
#include <string_view>

#include "dovrel/dovrel.h"
#include "frame/module_state.h"
#include "platform/platform.h"

namespace dovrel {
namespace {

// The text after "0101;" and the module's file name.
std::u16string_view error_text(ErrorText text)
{
    switch (text) {
    case ErrorText::NullHandle: return u";Handle=0, error = 1";
    case ErrorText::VisualNoStrVixToFloat: return u"; StrVixToFloat=NIL, error = 2";
    case ErrorText::CheckNoStrToStrVix: return u"; StrToStrVix=NIL, error = 3";
    case ErrorText::CheckNoStrVixToFloat: return u"; StrVixToFloat=NIL, error = 4";
    case ErrorText::BadAnalysisMode: return u"; RNumCompo, error = 7";
    case ErrorText::BadElementKind: return u"; RNumCompo, error = 8";
    case ErrorText::InitNoStrVixToFloat: return u"; StrVixToFloat=NIL, error = 9";
    case ErrorText::EmptyValues: return u"; TVal, error = 10";
    }
    // Reached only by a value outside the enumerators; the report then ends after the file name.
    return {};
}

} // namespace

void report_error(ErrorText which)
{
    const dovrel_window window = state::host_window();
    if (window == nullptr) return;

    const intptr_t reply =
        platform::send_message(window, DOVREL_WM_ERROR_BUFFER, DOVREL_ERROR_WPARAM, 0);
    auto *buffer = reinterpret_cast<char16_t *>(reply);
    if (buffer == nullptr) return;

    // "0101;", the file name and the condition, cut to the buffer.
    size_t length = 0;
    for (const std::u16string_view part : {std::u16string_view(u"0101;"), module_file_name(),
                                           error_text(which)}) {
        // One unit stays free for the terminator, and length never passes that limit, so the
        // unsigned subtraction cannot wrap. With 45 units of text, an 11-unit file name leaves 45
        // - 5 - 11 = 29 for the 30 of error 2, which loses its digit.
        const size_t taken = std::min(part.size(), DOVREL_ERROR_BUFFER_UNITS - 1 - length);
        part.copy(buffer + length, taken);
        length += taken;
    }
    buffer[length] = u'\0';

    const auto address = reinterpret_cast<uintptr_t>(buffer);
    platform::send_message(window, DOVREL_WM_ERROR_TEXT, address, 0);
    platform::send_message(window, DOVREL_WM_ERROR_DONE, address, 0);
}

} // namespace dovrel
