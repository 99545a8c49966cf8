// PrintCompo: the printable listing of the family, one line per call: a
// heading, one line per variant, then the module's identity.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "catalogue_text.h"
#include "dovrel/dovrel.h"
#include "frame/export_guard.h"
#include "platform/check_failure.h"
#include "text/bounded_text.h"
#include "text/text_lookup.h"

namespace {

using namespace dovrel;

// GetCompo is asked for the catalogue text with a capacity of 300000
// characters, far more than the text has (at most 52). The work buffer
// only needs room for what GetCompo will write: the pieces in the call's
// language, never more than the capacity, and the terminating zero.
constexpr int32_t work_capacity = 300000;

std::u16string catalogue_text(uint16_t language)
{
    size_t length = 0;
    for (const uint16_t piece : catalogue::catalogue_pieces)
        length += text::lookup_in(language, piece).size();
    length = std::min(length, static_cast<size_t>(work_capacity));
    std::u16string work(length + 1, u'\0');
    GetCompo(work.data(), work_capacity, language, 0);
    work.resize(std::char_traits<char16_t>::length(work.c_str()));
    return work;
}

// The listing over a catalogue text: one line per ";"-terminated piece,
// each without its first character (the kind letter) and its ";". Text
// after the last ";" is dropped.
class Listing {
public:
    explicit Listing(std::u16string_view catalogue) : catalogue_(catalogue) {}

    int64_t size() const
    {
        return static_cast<int64_t>(std::count(catalogue_.begin(), catalogue_.end(), u';'));
    }

    // The name of piece k (0 <= k < size()).
    std::u16string_view name(int64_t k) const
    {
        std::u16string_view rest = catalogue_;
        for (; k > 0; --k) rest.remove_prefix(rest.find(u';') + 1);
        const size_t end = rest.find(u';');
        return end > 1 ? rest.substr(1, end - 1) : u"";
    }

private:
    std::u16string_view catalogue_;
};

// Writes line k of the listing: the first piece's name makes the heading
// line, cut as one line.
void write_line(const Listing &listing, int64_t k, char16_t *buffer, int32_t capacity)
{
    const std::u16string_view name = listing.name(k);
    text::BoundedText out(buffer, capacity);
    if (k == 0)
        out.append_piece({u"Components Dovrel: ", name, u":"});
    else
        out.append(name);
}

// Module name, author initials, version, web address and description,
// joined by single blanks.
std::u16string identity_line()
{
    uint8_t texts[5][256];
    Identity(texts[0], 255, texts[1], 255, texts[2], 255, texts[3], 255, texts[4], 255);
    std::u16string line;
    for (const int i : {4, 1, 2, 3, 0}) {
        if (!line.empty()) line += u' ';
        // The identity texts are ASCII: each byte is one unit.
        line.append(texts[i] + 1, texts[i] + 1 + texts[i][0]);
    }
    return line;
}

} // namespace

extern "C" DOVREL_API uint8_t DOVREL_CALL PrintCompo(uint64_t /*unused1*/, dovrel_char *buffer,
                                                     int32_t capacity, int32_t line,
                                                     uint16_t language, uint64_t /*unused6*/,
                                                     double *first_number, double *second_number,
                                                     uint8_t *end_flag)
{
    return guarded([&]() -> uint8_t {
        const std::u16string catalogue = catalogue_text(language);
        const Listing listing(catalogue);
        const int64_t n = listing.size();
        if (line <= n - 1) {
            if (line < 0) fail_range();
            write_line(listing, line, buffer, capacity);
            *first_number = line == 0 ? -1.0 : 0.0;
            *second_number = -1.0;
            *end_flag = 0;
        } else if (line > n) {
            *end_flag = 1;
        } else {
            text::BoundedText(buffer, capacity).append(identity_line());
            *first_number = 0.0;
            *second_number = -1.0;
            *end_flag = 0;
        }
        return 0;
    });
}
