// The printable listing: PrintCompo gives a heading line, a line per
// variant and the identity line, then sets its end flag; each line is cut
// at the capacity, and nothing is written past it.
#include <array>

#include "host_support.h"
#include "hostkit/guarded_buffer.h"

namespace validate {
namespace {

constexpr int32_t most_lines = 64;

struct PrintedLine {
    std::u16string text;
    double first = 7, second = 7;
    uint8_t end = 7;
    uint8_t result = 7;
    bool untouched_past = true; // nothing at or behind unit `capacity`
    bool untouched = true;      // nothing written at all
};

PrintedLine print_line(Context &context, int32_t line, int32_t capacity, uint16_t language)
{
    hostkit::Guarded<dovrel_char> buffer(static_cast<size_t>(capacity) + 8, u'\xFFFE');
    PrintedLine printed;
    printed.result = context.module().PrintCompo(0, buffer.data(), capacity, line, language, 0,
                                                 &printed.first, &printed.second, &printed.end);
    printed.text = buffer.text();
    printed.untouched_past = buffer.untouched_from(static_cast<size_t>(capacity));
    printed.untouched = buffer.untouched_from(0);
    return printed;
}

// The identity texts joined as the identity line has them: module name,
// author, version, web address, description, by single blanks.
std::u16string identity_line(Context &context)
{
    std::array<std::array<uint8_t, 260>, 5> texts{};
    context.module().Identity(texts[0].data(), 255, texts[1].data(), 255, texts[2].data(), 255,
                              texts[3].data(), 255, texts[4].data(), 255);
    std::u16string line;
    for (const size_t k : {4, 1, 2, 3, 0}) {
        if (!line.empty()) line += u' ';
        for (size_t i = 1; i <= texts[k][0]; ++i) line += static_cast<char16_t>(texts[k][i]);
    }
    return line;
}

// The lines of the listing in `language`, from line 0 up to the one that
// sets the end flag, with room for all of them.
std::vector<std::u16string> listing(Context &context, uint16_t language)
{
    const std::string in = " in language " + std::to_string(language);
    std::vector<std::u16string> lines;
    for (int32_t line = 0;; ++line) {
        require(line < most_lines, "PrintCompo sets no end flag in " + std::to_string(most_lines) + " lines" + in);
        const std::string where = "PrintCompo of line " + std::to_string(line) + in;
        const PrintedLine printed = print_line(context, line, 1000, language);
        require(printed.result == 0, where + " returned " + std::to_string(printed.result));
        require(printed.end == 0 || printed.end == 1, where + " set the end flag to " + std::to_string(printed.end));
        if (printed.end == 1) {
            require(printed.untouched && printed.first == 7 && printed.second == 7,
                    where + " set the end flag and wrote the line or its numbers");
            return lines;
        }
        const double first = line == 0 ? -1.0 : 0.0;
        require(printed.first == first && printed.second == -1.0,
                where + " gave the numbers " + std::to_string(printed.first) + " and " +
                    std::to_string(printed.second) + ", not " + std::to_string(first) + " and -1");
        lines.push_back(printed.text);
    }
}

void check_lines(Context &context)
{
    const std::u16string identity = identity_line(context);
    for (const uint16_t language : module_languages(context)) {
        // Code 0 is no language; texts.fallback checks what it gives.
        if (language == 0) continue;
        const std::string in = " in language " + std::to_string(language);
        const std::u16string catalogue = fetch_text([&](dovrel_char *buffer, int32_t capacity) {
            context.module().GetCompo(buffer, capacity, language, 0);
        });
        // A line per piece of the catalogue; one that does not parse is
        // for texts.grammar to report.
        std::string error;
        const auto parsed = parse_catalogue(catalogue, error);
        if (!parsed) continue;
        const std::vector<std::u16string> &names = *parsed;
        const std::vector<std::u16string> printed = listing(context, language);
        require(printed.size() == names.size() + 1,
                "PrintCompo" + in + " gives " + std::to_string(printed.size()) + " lines before its end flag, not " +
                    std::to_string(names.size() + 1));
        // How the heading frames the family's name is the family's
        // choice.
        require(printed[0].find(names.front()) != std::u16string::npos,
                "the heading line" + in + " " + quoted(printed[0]) + " does not name the family " +
                    quoted(names.front()));
        for (size_t v = 1; v < names.size(); ++v)
            require(printed[v] == names[v], "line " + std::to_string(v) + in + " is " + quoted(printed[v]) +
                                                ", not the variant's name " + quoted(names[v]));
        require(printed.back() == identity, "the identity line" + in + " is " + quoted(printed.back()) +
                                                ", not " + quoted(identity));
        // Every number past the end sets the flag again.
        for (const int32_t line : {static_cast<int32_t>(printed.size()) + 1, INT32_MAX}) {
            const PrintedLine past = print_line(context, line, 10, language);
            require(past.end == 1 && past.untouched && past.first == 7 && past.second == 7,
                    "PrintCompo of line " + std::to_string(line) + in +
                        " did not only set the end flag");
        }
    }
}
RegisterCheck lines_check(Area::texts, "print-lines", check_lines,
                          "PrintCompo gives the heading naming the family, a line per variant in the catalogue's order and the identity "
                          "line in each language of the module, then sets its end flag and touches nothing else");

void check_cut(Context &context)
{
    // As many lines as the catalogue has pieces, and the identity line;
    // texts.print-lines checks what they hold and the end flag.
    std::string error;
    const auto names = parse_catalogue(context.family().catalogue, error);
    require(names.has_value(), "the catalogue does not parse: " + error);
    std::vector<std::u16string> lines;
    for (int32_t line = 0; line <= static_cast<int32_t>(names->size()); ++line)
        lines.push_back(print_line(context, line, 1000, DOVREL_LANGUAGE_ENGLISH).text);
    for (size_t line = 0; line < lines.size(); ++line) {
        const std::u16string &whole = lines[line];
        for (int32_t capacity = 1; capacity <= static_cast<int32_t>(whole.size()) + 2; ++capacity) {
            const std::string where = "PrintCompo of line " + std::to_string(line) + " with the capacity " +
                                      std::to_string(capacity);
            const PrintedLine printed = print_line(context, static_cast<int32_t>(line), capacity, DOVREL_LANGUAGE_ENGLISH);
            require(printed.untouched_past, where + " wrote at or past the capacity");
            const std::u16string expected = whole.substr(0, static_cast<size_t>(capacity) - 1);
            require(printed.text == expected, where + " gave " + quoted(printed.text) + ", not " + quoted(expected));
        }
    }
}
RegisterCheck cut_check(Area::texts, "print-capacities", check_cut,
                        "each PrintCompo line is cut to capacity - 1 characters at every capacity from 1 to its "
                        "length + 2, with nothing written at or past the capacity");

} // namespace
} // namespace validate
