// Host records as bytes: filled with a pattern, and compared byte by byte.
#pragma once

#include <cstring>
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

} // namespace hostkit
