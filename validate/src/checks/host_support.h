// What the checks share to play the host: records built from the family's
// defaults, byte comparisons against the fields a call may write, solver
// elements of each variant, and the module's language codes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../check.h"
#include "../context.h"
#include "dovrel/dovrel.h"
#include "hostkit/error_window.h"
#include "hostkit/host_array.h"
#include "hostkit/component_record.h"
#include "hostkit/record_bytes.h"

namespace validate {

using hostkit::bytes_of;
using hostkit::component_of;
using hostkit::Fields;
using hostkit::filled;

// The offsets at which `after` differs from `before` outside `allowed`
// (the host kit's differing_bytes), as a readable list ("" when none).
std::string written_outside(const void *before, const void *after, size_t size, const Fields &allowed);

template <class T>
std::string written_outside(const T &before, const T &after, const Fields &allowed)
{
    return written_outside(&before, &after, sizeof(T), allowed);
}


// The fields of a component record that the geometry calls write: the
// size, the pin count and each pin's position and flag.
const Fields &geometry_fields();
const Fields &name_prefix_fields();

// A variant's solver element, built by InitParCompo from its defaults in
// entry 0 of a one-element table.
struct BuiltElement {
    uint16_t variant;
    dovrel_element element;
};
std::vector<BuiltElement> build_elements(Context &context);
// The element that InitParCompo builds from a component of `variant`
// holding `list`.
dovrel_element build_element(Context &context, uint16_t variant, std::u16string_view list);

// Runs a CtlValCompo of `list` with room to spare and returns the text.
std::u16string checked_list(Context &context, std::u16string_view list, int32_t variant,
                            int32_t capacity = 2000, uint16_t language = DOVREL_LANGUAGE_ENGLISH);

// The language codes whose texts differ from English, and English, in order.
std::vector<uint16_t> module_languages(Context &context);

// Ends the check with `what` and the first report's text unless the window
// received no report.
void require_no_reports(const hostkit::ErrorWindow &window, const std::string &what);

// Lists what a window's faults say, for a reason ("" when none).
std::string faults_of(const hostkit::ErrorWindow &window);

std::string quoted(std::u16string_view text);

} // namespace validate
