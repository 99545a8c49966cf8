// A caller's buffer between guard elements, for checking that a call
// writes nothing outside it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace hostkit {

// A caller's buffer of `size` elements with guard elements on both sides;
// every element starts as `fill`.
template <class T>
class Guarded {
public:
    static constexpr size_t guard = 16;

    Guarded(size_t size, T fill) : elements_(size + 2 * guard, fill), size_(size), fill_(fill) {}

    T *data() { return elements_.data() + guard; }
    size_t size() const { return size_; }
    T &operator[](size_t i) { return elements_[guard + i]; }

    // Puts `text` and a zero at the start.
    void put(std::u16string_view text)
    {
        std::copy(text.begin(), text.end(), data());
        (*this)[text.size()] = T{0};
    }

    // True when no element from `from` on, and no guard, was written.
    bool untouched_from(size_t from) const
    {
        const auto is_fill = [&](T unit) { return unit == fill_; };
        return std::all_of(elements_.begin(), elements_.begin() + guard, is_fill) &&
               std::all_of(elements_.begin() + guard + std::min(from, size_), elements_.end(),
                           is_fill);
    }
    bool guards_intact() const { return untouched_from(size_); }

    // The text up to the first zero (the whole buffer when it has none).
    std::u16string text() const
    {
        const auto begin = elements_.begin() + guard;
        return {begin, std::find(begin, begin + size_, T{0})};
    }
    std::vector<T> contents() const
    {
        return {elements_.begin() + guard, elements_.begin() + guard + size_};
    }

private:
    std::vector<T> elements_;
    size_t size_;
    T fill_;
};

} // namespace hostkit
