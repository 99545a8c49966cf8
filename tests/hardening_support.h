// What the bad-input and stress tests share: caller buffers between guard
// elements (support/guarded_buffer.h), and byte snapshots of records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "hostkit/record_bytes.h"
#include "support/guarded_buffer.h"

namespace dovrel::test {

using hostkit::filled;

template <class T>
bool same_bytes(const T &a, const T &b)
{
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The bytes of `record` from `from` up to `to` (exclusive) equal those
// of `before`.
template <class T>
bool same_bytes_in(const T &a, const T &b, size_t from, size_t to)
{
    return std::memcmp(reinterpret_cast<const unsigned char *>(&a) + from,
                       reinterpret_cast<const unsigned char *>(&b) + from, to - from) == 0;
}

} // namespace dovrel::test
