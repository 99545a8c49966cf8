// One CalCompo call with its arguments named: a test sets the ones that it
// cares about, e.g. StepCall{.mode = DOVREL_MODE_CHECKING, .elements = ...}(),
// and every other is null, 0, or `unread` for the positions that the
// module does not read.
#pragma once

#include <cstdint>

#include "dovrel/dovrel.h"

namespace dovrel::test {

struct StepCall {
    uint16_t mode = DOVREL_MODE_TRANSIENT;
    dovrel_component **components = nullptr;
    dovrel_element **elements = nullptr;
    uint16_t language = DOVREL_LANGUAGE_ENGLISH;
    int32_t element_index = 0;
    double **currents = nullptr;
    double **saved_voltages = nullptr;
    double *step_result = nullptr;
    double **voltages = nullptr;
    int32_t value_index = 0;
    double **previous_voltages = nullptr;
    double step_length = 1e-3;
    dovrel_char *messages = nullptr;
    int32_t message_capacity = 0;
    uint16_t *status = nullptr;
    double **settings = nullptr;
    uint64_t unread = 0;
    // The module's export, for a module loaded at run time (the one the
    // test program links by default).
    dovrel_CalCompo_fn module = CalCompo;

    uint8_t operator()() const
    {
        return module(mode, components, elements, language, unread, element_index, currents,
                      saved_voltages, step_result, voltages, value_index, previous_voltages, unread,
                      unread, unread, step_length, unread, messages, message_capacity, unread,
                      status, settings);
    }
};

} // namespace dovrel::test
