#include "frame/error_report.h"

#include <string_view>

#include "dovrel/dovrel.h"
#include "frame/module_state.h"
#include "platform/platform.h"

namespace dovrel {
namespace {

std::u16string_view error_text(ErrorText text)
{
    switch (text) {
    case ErrorText::NullHandle: return u"0101;Dovrel.dll;Handle=0, error = 1";
    case ErrorText::VisualNoStrVixToFloat: return u"0101;Dovrel.dll; StrVixToFloat=NIL, error = 2";
    case ErrorText::CheckNoStrToStrVix: return u"0101;Dovrel.dll; StrToStrVix=NIL, error = 3";
    case ErrorText::CheckNoStrVixToFloat: return u"0101;Dovrel.dll; StrVixToFloat=NIL, error = 4";
    case ErrorText::BadAnalysisMode: return u"0101;Dovrel.dll; RNumCompo, error = 7";
    case ErrorText::BadElementKind: return u"0101;Dovrel.dll; RNumCompo, error = 8";
    case ErrorText::InitNoStrVixToFloat: return u"0101;Dovrel.dll; StrVixToFloat=NIL, error = 9";
    case ErrorText::EmptyValues: return u"0101;Dovrel.dll; TVal, error = 10";
    }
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

    const std::u16string_view text = error_text(which);
    static_assert(sizeof(u"0101;Dovrel.dll; StrVixToFloat=NIL, error = 2") / sizeof(char16_t) <=
                  DOVREL_ERROR_BUFFER_UNITS);
    text.copy(buffer, text.size());
    buffer[text.size()] = u'\0';

    const auto address = reinterpret_cast<uintptr_t>(buffer);
    platform::send_message(window, DOVREL_WM_ERROR_TEXT, address, 0);
    platform::send_message(window, DOVREL_WM_ERROR_DONE, address, 0);
}

} // namespace dovrel
