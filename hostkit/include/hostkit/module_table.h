// The host's module table: one 64-byte entry per loaded library, in a host
// dynamic array.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/host_array.h"

namespace hostkit {

// An entry with `name` (at most 17 units, zero-terminated when shorter)
// and `handle`; the bytes the module does not read are a pattern.
dovrel_module_entry module_entry(std::u16string_view name, uint64_t handle);
inline dovrel_module_entry module_entry(std::u16string_view name, const void *handle)
{
    return module_entry(name, reinterpret_cast<uint64_t>(handle));
}

class ModuleTable {
public:
    ModuleTable() = default;
    // Copies and moves take the entries; the array is built afresh by
    // variable().
    ModuleTable(const ModuleTable &other) : entries_(other.entries_) {}
    ModuleTable &operator=(const ModuleTable &other)
    {
        entries_ = other.entries_;
        return *this;
    }
    ModuleTable &add(std::u16string_view name, uint64_t handle);
    // An entry whose 17 name units are given in full (no terminating zero).
    ModuleTable &add_units(const char16_t (&units)[17], uint64_t handle);
    // The table as a host array variable, valid until the next change.
    dovrel_module_entry **variable();
    const std::vector<dovrel_module_entry> &entries() const { return entries_; }

private:
    std::vector<dovrel_module_entry> entries_;
    HostArray<dovrel_module_entry> array_;
};

} // namespace hostkit
