// The error channel: expected conditions are handed to the host window as
// one of eight fixed texts naming the module, through three synchronous messages.
#pragma once

#include <cstdint>
#include <string_view>

#include "dovrel/dovrel.h"

namespace dovrel {

enum class ErrorText : uint8_t {
    NullHandle = DOVREL_ERROR_NULL_HANDLE,                // PElectro
    VisualNoStrVixToFloat = DOVREL_ERROR_VISUAL_NO_VALUE, // TypeCompoVisual
    CheckNoStrToStrVix = DOVREL_ERROR_CHECK_NO_NORMALISE, // CtlValCompo
    CheckNoStrVixToFloat = DOVREL_ERROR_CHECK_NO_VALUE,   // CtlValCompo
    BadAnalysisMode = DOVREL_ERROR_BAD_MODE,              // CalCompo
    BadElementKind = DOVREL_ERROR_BAD_KIND,               // CalCompo
    InitNoStrVixToFloat = DOVREL_ERROR_INIT_NO_VALUE,     // InitParCompo
    EmptyValues = DOVREL_ERROR_EMPTY_VALUES,              // InitParCompo
};

// The module's file name as the texts name it ("Dovrel.dll"); the
// family's, given by the exports' layer.
std::u16string_view module_file_name() noexcept;

// Sends the report to the host window. With no host window registered, or
// a null reply to the first message, there is nowhere to put the text and
// the report is dropped.
void report_error(ErrorText text);

} // namespace dovrel
