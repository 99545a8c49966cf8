// Host dynamic arrays: the variable holds null or the address of element 0;
// the signed 64-bit count lies in the 8 bytes before element 0. The module
// only indexes them; it never changes a count or a reference count.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dovrel/dovrel.h"
#include "platform/check_failure.h"
#include "records/field.h"

namespace dovrel::records {

// The count of an array given by the address of element 0; 0 for null.
inline int64_t count_of(const void *element0) noexcept
{
    if (element0 == nullptr) return 0;
    return load<int64_t>(static_cast<const unsigned char *>(element0) - DOVREL_ARRAY_COUNT_OFFSET,
                         0);
}

// The count of an array given by the address of its variable; a null
// variable address counts as an empty array.
template <class T>
int64_t count(T *const *variable) noexcept
{
    return variable == nullptr ? 0 : count_of(*variable);
}

// The address of element `index` of the array that starts at element0 (an
// array passed by value), or a range failure when the index is negative or
// not below the count.
template <class T>
T *checked_element_at(T *element0, int64_t index)
{
    if (index < 0 || index >= count_of(element0)) fail_range();
    return element0 + index;
}

// The same for an array given by the address of its variable.
template <class T>
T *checked_element(T *const *variable, int64_t index)
{
    if (variable == nullptr) fail_range();
    return checked_element_at(*variable, index);
}

// Checked reads and writes of a host array of doubles.
inline double load_entry(double *const *variable, int64_t index)
{
    return load<double>(checked_element(variable, index), 0);
}
inline void store_entry(double *const *variable, int64_t index, double value)
{
    store<double>(checked_element(variable, index), 0, value);
}

} // namespace dovrel::records
