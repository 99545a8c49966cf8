/*
 * Builds the module table that registration passes on. Entries gather in a vector, and variable()
 * copies them into the array it hands out, so an entry added later needs another call of
 * variable().
 */
#include "hostkit/module_table.h"

#include <algorithm>
#include <cstring>

namespace hostkit {

dovrel_module_entry module_entry(std::u16string_view name, uint64_t handle)
{
    dovrel_module_entry entry;
    std::memset(&entry, 0xA5, sizeof entry);
    std::memset(entry.EntryName, 0, sizeof entry.EntryName);
    // Names are cut at 17 units; shorter ones are followed by zeros.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 17), entry.EntryName);
    entry.EntryHandle = handle;
    return entry;
}

ModuleTable &ModuleTable::add(std::u16string_view name, uint64_t handle)
{
    entries_.push_back(module_entry(name, handle));
    return *this;
}

ModuleTable &ModuleTable::add_units(const char16_t (&units)[17], uint64_t handle)
{
    // The entry is added with an empty name first, then all 17 units are stored as given,
    // including any zeros and what follows them.
    add(u"", handle);
    std::copy(std::begin(units), std::end(units), entries_.back().EntryName);
    return *this;
}

dovrel_module_entry **ModuleTable::variable()
{
    array_.resize(entries_.size());
    std::copy(entries_.begin(), entries_.end(), array_.data());
    return array_.variable();
}

} // namespace hostkit
