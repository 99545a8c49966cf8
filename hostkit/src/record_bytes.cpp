/*
 * Compares two blocks byte by byte and puts the differing offsets into words. The offsets come in
 * ascending order, so a shortened text shows the lowest ones.
 */
#include "hostkit/record_bytes.h"

#include <algorithm>

namespace hostkit {

std::vector<size_t> differing_bytes(const void *a, const void *b, size_t size, const Fields &allowed)
{
    const auto *pa = static_cast<const unsigned char *>(a);
    const auto *pb = static_cast<const unsigned char *>(b);
    std::vector<size_t> offsets;
    for (size_t i = 0; i < size; ++i) {
        if (pa[i] == pb[i]) continue;
        // Each range is tried, so they may overlap and come in any order; {4, 8} covers offsets 4
        // to 7.
        const bool inside = std::any_of(allowed.begin(), allowed.end(), [&](const auto &field) {
            return i >= field.first && i < field.second;
        });
        if (!inside) offsets.push_back(i);
    }
    return offsets;
}

std::string offsets_text(const std::vector<size_t> &offsets)
{
    constexpr size_t shown = 8;
    std::string text;
    for (size_t i = 0; i < offsets.size() && i < shown; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(offsets[i]);
    // Ten offsets give eight numbers and then " and 2 more".
    if (offsets.size() > shown) text += " and " + std::to_string(offsets.size() - shown) + " more";
    return text;
}

} // namespace hostkit
