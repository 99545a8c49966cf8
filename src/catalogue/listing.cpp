// PrintCompo: the printable listing of the family, one line per call: a
// heading, one line per variant, then the module's identity.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "dovrel/dovrel.h"
#include "frame/export_guard.h"
#include "platform/check_failure.h"
#include "text/bounded_text.h"

namespace {

using namespace dovrel;

// The catalogue text is at most 52 characters; GetCompo is given far more
// room than that, and one unit more for its terminating zero.
constexpr int32_t work_capacity = 300000;

std::u16string catalogue_text(uint16_t language)
{
    std::vector<char16_t> work(static_cast<size_t>(work_capacity) + 1, u'\0');
    GetCompo(work.data(), work_capacity, language, 0);
    const auto end = std::find(work.begin(), work.end() - 1, u'\0');
    return {work.begin(), end};
}

// One line per ";"-terminated piece of the catalogue text, each without
// its first character (the kind letter) and its ";". Text after the last
// ";" is dropped.
std::vector<std::u16string> listing_lines(std::u16string_view catalogue)
{
    std::vector<std::u16string> lines;
    for (size_t end = catalogue.find(u';'); end != catalogue.npos; end = catalogue.find(u';')) {
        const std::u16string_view name = end > 1 ? catalogue.substr(1, end - 1) : u"";
        if (lines.empty())
            lines.push_back(std::u16string(u"Components Dovrel: ").append(name).append(u":"));
        else
            lines.emplace_back(name);
        catalogue.remove_prefix(end + 1);
    }
    return lines;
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
        const std::vector<std::u16string> lines = listing_lines(catalogue_text(language));
        const auto n = static_cast<int64_t>(lines.size());
        if (line <= n - 1) {
            if (line < 0) fail_range();
            text::BoundedText(buffer, capacity).append(lines[static_cast<size_t>(line)]);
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
