// The last current that the module's step computed for each element, for
// the operating values of a family that reports it (CalOpera is given no
// current array). Kept by the element record's address in a table of
// fixed size, so that a step allocates nothing; called under the module
// lock. A table that holds more elements than its place for them forgets
// the one that last used an element's place; InitParCompo forgets an
// element built anew, so that it does not report its predecessor's.
#pragma once

#include <optional>

#include "dovrel/dovrel.h"

namespace dovrel::simulation {

void remember_current(const dovrel_element *element, double current) noexcept;
std::optional<double> last_current(const dovrel_element *element) noexcept;
void forget_current(const dovrel_element *element) noexcept;

} // namespace dovrel::simulation
