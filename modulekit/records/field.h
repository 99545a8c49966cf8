// Reading and writing one field of a host record: exactly the field's
// width at its offset, whatever the record's alignment.
#pragma once

#include <cstddef>
#include <cstring>

namespace dovrel::records {

template <class T>
T load(const void *record, size_t offset) noexcept
{
    T value;
    std::memcpy(&value, static_cast<const unsigned char *>(record) + offset, sizeof value);
    return value;
}

template <class T>
void store(void *record, size_t offset, T value) noexcept
{
    std::memcpy(static_cast<unsigned char *>(record) + offset, &value, sizeof value);
}

} // namespace dovrel::records

// Declares the accessor pair `name(record)` / `set_name(record, value)` for
// a field of one of the public record layouts. They take that record's
// type only: a field of one record cannot be read from another.
#define DOVREL_RECORD_FIELD(name, Type, Record, Field)                                   \
    inline Type name(const Record *record) noexcept                                      \
    {                                                                                    \
        return ::dovrel::records::load<Type>(record, offsetof(Record, Field));           \
    }                                                                                    \
    inline void set_##name(Record *record, Type value) noexcept                          \
    {                                                                                    \
        ::dovrel::records::store<Type>(record, offsetof(Record, Field), value);          \
    }
