// A host dynamic array as the module expects it: a 32-bit reference count
// and a 64-bit count in the 12 bytes before element 0.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace host {

template <class T>
class DynamicArray {
public:
    explicit DynamicArray(size_t count) : storage_(16 + count * sizeof(T), 0)
    {
        const int32_t references = 1;
        const int64_t stored = static_cast<int64_t>(count);
        std::memcpy(storage_.data() + 4, &references, 4);
        std::memcpy(storage_.data() + 8, &stored, 8);
        element0_ = reinterpret_cast<T *>(storage_.data() + 16);
    }
    DynamicArray(const DynamicArray &) = delete;
    DynamicArray &operator=(const DynamicArray &) = delete;

    // The address of the array variable, which is what the exports take.
    T **variable() { return &element0_; }
    T &operator[](size_t i) { return element0_[i]; }

private:
    std::vector<unsigned char> storage_;
    T *element0_;
};

} // namespace host
