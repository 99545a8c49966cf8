/*
 * Joins text pieces within a capacity, cutting the first one unit shorter: at capacity 3, abcd and
 * ef give abe.
 */
#include "family.h"

namespace validate {

std::u16string cut_to_capacity(const std::vector<std::u16string> &pieces, size_t capacity)
{
    std::u16string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const size_t limit = i == 0 ? (capacity == 0 ? 0 : capacity - 1) : capacity;
        const size_t room = limit > out.size() ? limit - out.size() : 0;
        out += pieces[i].substr(0, room);
    }
    return out;
}

} // namespace validate
