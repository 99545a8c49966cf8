// The error channel: expected conditions are handed to the host window as
// one of eight fixed texts, through three synchronous messages.
#pragma once

#include <cstdint>

namespace dovrel {

enum class ErrorText : uint8_t {
    NullHandle = 1,             // PElectro: a module table entry without a handle
    VisualNoStrVixToFloat = 2,  // TypeCompoVisual
    CheckNoStrToStrVix = 3,     // CtlValCompo
    CheckNoStrVixToFloat = 4,   // CtlValCompo
    BadAnalysisMode = 7,        // CalCompo
    BadElementKind = 8,         // CalCompo
    InitNoStrVixToFloat = 9,    // InitParCompo
    EmptyValues = 10,           // InitParCompo
};

// Sends the report to the host window. With no host window registered, or
// a null reply to the first message, there is nowhere to put the text and
// the report is dropped.
void report_error(ErrorText text);

} // namespace dovrel
