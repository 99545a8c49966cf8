// The decimal separator as the module's platform layer sees it, and a
// switch to a comma locale for the tests of locale-dependent numbers.
#pragma once

#include <string>
#include <string_view>

namespace dovrel::test {

// The C library's LC_NUMERIC separator natively, the user's regional
// setting on Windows.
char16_t locale_separator();

// `text` with each "." replaced by the current separator.
std::u16string localised(std::u16string_view text);

// Natively switches LC_NUMERIC to a French locale for the lifetime of the
// object (and back); on Windows the separator is the user's setting (the
// Wine process's locale) and nothing is switched. `comma()` tells whether
// "," is now the separator.
class CommaLocale {
public:
    CommaLocale();
    ~CommaLocale();
    CommaLocale(const CommaLocale &) = delete;
    CommaLocale &operator=(const CommaLocale &) = delete;
    bool comma() const { return locale_separator() == u','; }

private:
    std::string previous_;
};

} // namespace dovrel::test
