// PrintCompo: the printable listing of the family, one line per call: a
// heading, one line per variant, then the module's identity. Its pieces
// come from the family table, not from the other exports.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "dovrel/dovrel.h"
#include "exports/the_family.h"
#include "frame/current_text.h"
#include "frame/export_guard.h"
#include "frame/module_lock.h"
#include "frame/module_state.h"
#include "platform/check_failure.h"
#include "text/bounded_text.h"

namespace {

using namespace dovrel;

// The catalogue text, as GetCompo writes it, in the call's language,
// which is stored as GetCompo stores it: one lock for the reading of the
// pieces, an unknown language replaced by English for good.
std::u16string catalogue_text(uint16_t language)
{
    const ModuleLock lock;
    state::set_language(language);
    std::u16string text;
    for (const uint16_t piece : kit::family.catalogue_pieces) text += current_text(piece);
    return text;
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
        out.append_piece(
            {kit::family.listing_heading_prefix, name, kit::family.listing_heading_suffix});
    else
        out.append(name);
}

// Module name, author initials, version, web address and description,
// joined by single blanks, each as Identity hands it out with a capacity
// of 255.
std::u16string identity_line()
{
    const kit::IdentityTexts &identity = kit::family.identity;
    std::u16string line;
    for (const std::string_view text : {identity.module_name, identity.author_initials,
                                        identity.version, identity.web_address,
                                        identity.description}) {
        if (!line.empty()) line += u' ';
        // The identity texts are ASCII: each byte is one unit.
        const std::string_view cut = text.substr(0, 255);
        line.append(cut.begin(), cut.end());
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
