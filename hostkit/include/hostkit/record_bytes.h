// Host records as bytes: filled with a pattern, and compared byte by byte.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace hostkit {

// A record filled with one byte value.
template <class T>
T filled(unsigned char byte)
{
    T record;
    std::memset(&record, byte, sizeof record);
    return record;
}

template <class T>
std::vector<unsigned char> bytes_of(const T &record)
{
    const auto *begin = reinterpret_cast<const unsigned char *>(&record);
    return {begin, begin + sizeof record};
}

// Half-open byte ranges [first, second) of a record, e.g. the fields a
// call may write.
using Fields = std::vector<std::pair<size_t, size_t>>;

// The offsets at which two blocks of `size` bytes differ, leaving out
// those inside `allowed`.
std::vector<size_t> differing_bytes(const void *a, const void *b, size_t size,
                                    const Fields &allowed = {});

template <class Record>
std::vector<size_t> differing_bytes(const Record &a, const Record &b, const Fields &allowed = {})
{
    return differing_bytes(&a, &b, sizeof(Record), allowed);
}

// Offsets as a readable list: the first eight, then how many more ("" for
// none).
std::string offsets_text(const std::vector<size_t> &offsets);

// The offsets at which `after` differs from `before` outside `allowed`,
// as a readable list ("" when there are none).
template <class Record>
std::string written_outside(const Record &before, const Record &after, const Fields &allowed)
{
    return offsets_text(differing_bytes(before, after, allowed));
}
inline std::string written_outside(const void *before, const void *after, size_t size,
                                   const Fields &allowed)
{
    return offsets_text(differing_bytes(before, after, size, allowed));
}

} // namespace hostkit
