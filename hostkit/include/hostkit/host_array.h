// Host dynamic arrays: what a host's array variable points to, and the
// header the module reads before element 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "dovrel/dovrel.h"

namespace hostkit {

// Writes the header of a host dynamic array whose element 0 is at
// `element0`: the 64-bit count in the 8 bytes before it, the 32-bit
// reference count in the 4 bytes before the count.
inline void write_array_header(void *element0, int64_t count, int32_t ref_count = 1)
{
    auto *at = static_cast<unsigned char *>(element0);
    std::memcpy(at - DOVREL_ARRAY_COUNT_OFFSET, &count, sizeof count);
    std::memcpy(at - DOVREL_ARRAY_REFCOUNT_OFFSET, &ref_count, sizeof ref_count);
}

// A host dynamic array that owns its elements. `variable()` is the address
// of the host's array variable, which is what the exports take; it holds
// null for an empty array.
template <class T>
class HostArray {
public:
    explicit HostArray(size_t count = 0, const T &fill = T{}) { resize(count, fill); }
    explicit HostArray(const std::vector<T> &elements)
    {
        resize(elements.size());
        if (!elements.empty()) std::memcpy(element0_, elements.data(), elements.size() * sizeof(T));
    }
    HostArray(const HostArray &) = delete;
    HostArray &operator=(const HostArray &) = delete;

    void resize(size_t count, const T &fill = T{})
    {
        // 16 bytes before element 0 keep it 8-byte aligned; the header uses
        // the last 12 of them. A guard zone of 16 bytes follows the elements.
        storage_.assign((lead + count * sizeof(T) + 16 + 7) / 8, 0);
        element0_ = reinterpret_cast<T *>(bytes_begin() + lead);
        for (size_t i = 0; i < count; ++i) std::memcpy(&element0_[i], &fill, sizeof(T));
        write_array_header(element0_, static_cast<int64_t>(count));
        variable_ = count == 0 ? nullptr : element0_;
        count_ = count;
    }

    T **variable() { return &variable_; }
    T *data() { return element0_; }
    size_t size() const { return count_; }
    T &operator[](size_t i) { return element0_[i]; }
    const T &operator[](size_t i) const { return element0_[i]; }
    int64_t stored_count() const { return header<int64_t>(DOVREL_ARRAY_COUNT_OFFSET); }
    int32_t stored_ref_count() const { return header<int32_t>(DOVREL_ARRAY_REFCOUNT_OFFSET); }

    // The raw bytes: header, elements and the guard zone behind them.
    std::vector<std::byte> bytes() const
    {
        const auto *begin = reinterpret_cast<const std::byte *>(storage_.data());
        return {begin, begin + storage_.size() * 8};
    }

private:
    static constexpr size_t lead = 16;
    unsigned char *bytes_begin() { return reinterpret_cast<unsigned char *>(storage_.data()); }
    template <class V>
    V header(size_t before) const
    {
        V v;
        std::memcpy(&v, reinterpret_cast<const unsigned char *>(element0_) - before, sizeof v);
        return v;
    }
    std::vector<uint64_t> storage_; // 8-byte aligned for doubles and records
    T *element0_ = nullptr;
    T *variable_ = nullptr;
    size_t count_ = 0;
};

} // namespace hostkit
