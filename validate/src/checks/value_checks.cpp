// Value checking: the defaults come back as they went, the output is a
// fixed point for random and hostile lists, a malformed item gets its
// default, and nothing is written past the capacity.
#include <cstdio>

#include "hostkit/guard_page.h"
#include "hostkit/guarded_buffer.h"
#include "host_support.h"

namespace validate {
namespace {

// An item a user might type, or a hostile one.
std::u16string random_item(Context &context, const Variant &variant)
{
    static const std::u16string_view prefixes[] = {u"", u"p", u"n", u"\u00B5", u"u", u"m", u"k", u"M", u"G"};
    // None of these contains a semicolon, so each stays a single item when a list is joined. The
    // empty string gives an empty item.
    static const std::u16string_view hostile[] = {
        u"",         u" ",      u"abc",    u"-1",      u"0",     u"1e308",  u"-1e308", u"1e-320",
        u"nan",      u"inf",    u"-0",     u"1,5",     u"1.5.5", u"\u00B5", u"E",      u"e24",
        u" 5",       u"5 ",     u"+7",     u"0x10",    u"1e",    u"\uFFFF", u"100.5",
        u"99999999999999999999", u"\u0661\u0662"};
    // Picks one of four kinds: a parameter's default, a number with a prefix, an entry of the
    // hostile table, or random characters. The default may belong to another parameter than the
    // one at this place in the list.
    switch (context.pick(4)) {
    case 0: return variant.parameters[context.pick(variant.parameters.size())].default_value;
    case 1: {
        // Gives -999 to 8999, so negative numbers occur but are the smaller part.
        const int mantissa = static_cast<int>(context.pick(9999)) - 999;
        std::u16string text;
        for (const char c : std::to_string(mantissa)) text += static_cast<char16_t>(c);
        // Puts the point before the last character: 4700 becomes "470.0" and -5 becomes "-.5". A
        // single digit is left alone.
        if (context.pick(2) == 0 && text.size() > 1) text.insert(text.size() - 1, 1, u'.');
        return text + std::u16string(prefixes[context.pick(std::size(prefixes))]);
    }
    case 2:
        if (context.pick(20) == 0) return std::u16string(1, char16_t{0xD800}); // a lone surrogate
        return std::u16string(hostile[context.pick(std::size(hostile))]);
    default: {
        std::u16string text(context.pick(40), u'x');
        // Draws units from 0x20 to 0x2FFF, which leaves out the control characters below the
        // space.
        for (char16_t &unit : text) unit = static_cast<char16_t>(0x20 + context.pick(0x2FE0));
        // A semicolon would end the item early and shift those after it, so it is replaced.
        for (char16_t &unit : text)
            if (unit == u';' || (unit >= 0xD800 && unit < 0xE000)) unit = u'#';
        return text;
    }
    }
}

// Builds a list that may have the wrong number of items, an unterminated end or a very long item.
// The variant needs at least one parameter, as the item count starts from one less than their
// number.
std::u16string random_list(Context &context, const Variant &variant)
{
    std::u16string list;
    // From one item too few to two too many: a variant with three parameters gets 2 to 5.
    const size_t items = variant.parameters.size() - 1 + context.pick(4);
    for (size_t i = 0; i < items; ++i) list += random_item(context, variant) + u";";
    if (context.pick(5) == 0) list += random_item(context, variant); // an unterminated tail
    // A run of 1000 to 3999 digits. When an unterminated tail was added just before, the digits
    // join onto it and form one item with it.
    if (context.pick(20) == 0) list += std::u16string(1000 + context.pick(3000), u'7') + u";";
    return list;
}

// Requires the defaults to be in the module's own normal form already: the text must come back
// identical, not just equal in value. The window is examined once, after all variants.
void check_defaults(Context &context)
{
    hostkit::ErrorWindow &window = context.registered_window();
    const auto &variants = context.family().variants;
    for (size_t v = 0; v < variants.size(); ++v) {
        const std::u16string list = variants[v].default_list();
        const std::u16string checked = checked_list(context, list, static_cast<int32_t>(v));
        require(checked == list, "variant " + std::to_string(v) + ": " + quoted(list) +
                                     " came back as " + quoted(checked));
    }
    require_no_reports(window, "the value check reported ");
}
RegisterCheck defaults_check(Area::values, "defaults", check_defaults,
                             "the value list of each variant's defaults comes back unchanged, with no "
                             "report");

// A checked list must come back unchanged when it is checked again. The
// interface itself allows one exception: a value that the check rounds up
// to a limit (a decade top of 1 F keeps its series) may change once more
// on the next check. A list that has settled after two checks passes with
// a warning naming it; one that still changes fails.
void check_fixed_point(Context &context)
{
    hostkit::ErrorWindow &window = context.registered_window();
    const auto &variants = context.family().variants;
    // Keeps the first list that needed a second check, as one example is enough for the warning.
    std::string settled_late;
    for (size_t v = 0; v < variants.size(); ++v) {
        const auto variant = static_cast<int32_t>(v);
        for (int round = 0; round < 300; ++round) {
            const std::u16string list = random_list(context, variants[v]);
            // The repeated checks below pass the same 8000, so a difference between their results
            // comes from the list alone.
            const std::u16string once = checked_list(context, list, variant, 8000);
            const std::u16string twice = checked_list(context, once, variant, 8000);
            // The usual case. The third check is made only for a list that the second one changed.
            if (twice == once) continue;
            const std::u16string thrice = checked_list(context, twice, variant, 8000);
            const std::string where = "variant " + std::to_string(v) + ": " + quoted(list) +
                                      " gave " + quoted(once) + ", and that gave " + quoted(twice);
            // If a list becomes A, then B, then B again, it has settled and only leads to a
            // warning. If the third result is yet another text, the check fails with all the steps
            // in the message.
            require(thrice == twice, where + ", and that gave " + quoted(thrice));
            if (settled_late.empty()) settled_late = where;
        }
    }
    require_no_reports(window, "the value check reported ");
    // Comes last, so that the warning is given only when no list and no report has failed the
    // check.
    if (!settled_late.empty()) context.warn(settled_late + ", which stays");
}
RegisterCheck fixed_point_check(Area::values, "fixed-point", check_fixed_point,
                                "checking a checked list again changes nothing (at most one more "
                                "check settles it, with a warning), for 300 random and hostile lists "
                                "per variant");

// Spoils one parameter at a time and leaves the others at their defaults, so a failure points to a
// single item. The window's reports are not examined here, unlike in the two checks above.
void check_malformed(Context &context)
{
    context.registered_window(); // the host registered, as before any value check
    const auto &variants = context.family().variants;
    for (size_t v = 0; v < variants.size(); ++v) {
        // The comparison is with the defaults as the module returns them, not as the family states
        // them. A default that the module rewrites is thus a failure of the defaults check and not
        // of this one.
        const std::u16string defaults =
            checked_list(context, variants[v].default_list(), static_cast<int32_t>(v));
        for (size_t k = 0; k < variants[v].parameters.size(); ++k) {
            std::u16string list;
            for (size_t i = 0; i < variants[v].parameters.size(); ++i)
                list += (i == k ? std::u16string(u"#?!") : variants[v].parameters[i].default_value) + u";";
            const std::u16string checked = checked_list(context, list, static_cast<int32_t>(v));
            require(checked == defaults, "variant " + std::to_string(v) + ": " +
                                             quoted(list) + " came back as " + quoted(checked));
        }
    }
}
RegisterCheck malformed_check(Area::values, "malformed", check_malformed,
                              "a malformed item (\"#?!\") gets its parameter's default, as the "
                              "module checks the defaults");

// Covers capacities too small for the list as well as sufficient ones. Since the buffer already
// holds the whole list, the units past the capacity are compared with what they held before the
// call.
void check_capacity(Context &context)
{
    context.registered_window(); // the host registered, as before any value check
    const auto &variants = context.family().variants;
    for (size_t v = 0; v < variants.size(); ++v) {
        // Round 0 takes the defaults, and the other two take random lists.
        for (int round = 0; round < 3; ++round) {
            const std::u16string list = round == 0 ? variants[v].default_list()
                                                   : random_list(context, variants[v]);
            // A list of 10 units is tried at the capacities 0 to 12. The bound of 200 keeps the
            // very long random lists from needing thousands of calls each.
            for (size_t c = 0; c <= list.size() + 2 && c < 200; ++c) {
                // Sized for the longer of list and capacity, plus a terminator. A list of 10 at
                // capacity 4 gives 11 units, of which units 5 to 10 must stay as they were.
                hostkit::Guarded<dovrel_char> buffer(std::max(list.size(), c) + 1, u'\xFFFE');
                buffer.put(list);
                const std::vector<dovrel_char> before = buffer.contents();
                context.module().CtlValCompo(buffer.data(), static_cast<int32_t>(c),
                                             static_cast<int32_t>(v), DOVREL_LANGUAGE_ENGLISH);
                const std::string where = "variant " + std::to_string(v) + ", " +
                                          quoted(list) + " at the capacity " + std::to_string(c);
                const std::vector<dovrel_char> after = buffer.contents();
                require(buffer.guards_intact() &&
                            std::equal(after.begin() + c + 1, after.end(), before.begin() + c + 1),
                        where + " wrote past capacity + 1 units");
                const std::u16string text = buffer.text();
                // A list that comes back unchanged is accepted even when it is longer than the
                // capacity. Any other result has to fit.
                require(text == list || text.size() <= c,
                        where + " gave " + quoted(text) + ", longer than the capacity");
            }
        }
    }
}
RegisterCheck capacity_check(Area::values, "capacity", check_capacity,
                             "at every capacity from 0 to past the list's length nothing is written "
                             "past capacity + 1 units, and the result fits the capacity");

// The value lists of a variant whose checked form is longer than the list
// itself: a number item typed so that the module's normal form grows
// ("0.1" becoming "100m"). Each with its checked form.
std::vector<std::pair<std::u16string, std::u16string>> growing_lists(Context &context, int32_t variant)
{
    static const std::u16string_view typed[] = {u"0.1", u"0.01", u"4700", u"0.47", u"1000"};
    const Variant &of = context.family().variants[static_cast<size_t>(variant)];
    std::vector<std::pair<std::u16string, std::u16string>> lists;
    for (size_t k = 0; k < of.parameters.size(); ++k) {
        // Only parameters of this type get a typed number. The others keep their default in every
        // list.
        if (of.parameters[k].type != u"ft") continue;
        for (const std::u16string_view item : typed) {
            std::u16string list;
            for (size_t i = 0; i < of.parameters.size(); ++i)
                list += (i == k ? std::u16string(item) : of.parameters[i].default_value) + u";";
            std::u16string checked = checked_list(context, list, variant);
            // "0.1" coming back as "100m" makes the list one unit longer, so it is kept. Lists
            // that keep their length or shrink are dropped, as they put no strain on the capacity.
            if (checked.size() > list.size()) lists.emplace_back(std::move(list), std::move(checked));
        }
    }
    return lists;
}

// Gives the code and not the character, as a stray unit may be unprintable. The fill unit, for
// one, reads "U+FFFE".
std::string unit_text(char16_t unit)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(unit));
    return text;
}

// Writes a list into a buffer of exactly capacity + 1 units followed by a
// few units of the host's, which end at a guard page: a write past the
// buffer is seen, and one past those units crashes the call.
void check_tight_capacity(Context &context)
{
    context.registered_window();
    constexpr size_t behind = 8;
    // Differs from the terminator, so a zero written one unit too far is noticed as well.
    constexpr dovrel_char fill = u'\xFFFE';
    const auto &variants = context.family().variants;
    bool any = false;
    for (size_t v = 0; v < variants.size(); ++v) {
        const auto variant = static_cast<int32_t>(v);
        for (const auto &[list, checked] : growing_lists(context, variant)) {
            any = true;
            const std::vector<std::u16string> pieces = pieces_of(checked);
            // Starts at the list's own length, since a smaller buffer could not hold the input and
            // its terminator. For "0.1;" checked to "100m;" the capacities are 4, 5 and 6: one
            // that is too small, one that fits exactly and one with room to spare.
            for (size_t c = list.size(); c <= checked.size() + 1; ++c) {
                // At capacity 4 this is 4 + 1 + 8 = 13 units: five for the module and eight that
                // must keep their fill.
                const size_t units = c + 1 + behind;
                hostkit::BytesBeforeGuardPage memory(units * sizeof(dovrel_char));
                auto *buffer = reinterpret_cast<dovrel_char *>(memory.data());
                // The fill goes in before the list, which then overwrites the front. What remains
                // of it marks the units not yet written.
                std::fill(buffer, buffer + units, fill);
                std::copy(list.begin(), list.end(), buffer);
                buffer[list.size()] = 0;
                context.module().CtlValCompo(buffer, static_cast<int32_t>(c), variant, DOVREL_LANGUAGE_ENGLISH);
                const std::string where = "variant " + std::to_string(v) + ", " + quoted(list) +
                                          " (checked " + quoted(checked) + ") at the capacity " +
                                          std::to_string(c);
                // Unit c is the last one allowed, for the terminator at full length, so the search
                // starts just behind it.
                for (size_t i = c + 1; i < units; ++i)
                    require(buffer[i] == fill, where + " wrote unit " + std::to_string(i) + " (" +
                                                   unit_text(buffer[i]) + "), past the buffer's capacity + 1 units");
                // The search for the terminator stops after c + 1 units, so an unterminated result
                // is not read on into the fill.
                const std::u16string got(buffer, std::find(buffer, buffer + c + 1, dovrel_char{0}));
                const std::u16string expected = cut_to_capacity(pieces, c);
                // Stricter than the capacity check: the text must equal the checked form as
                // cut_to_capacity shortens it, not merely fit.
                require(got == expected, where + " gave " + quoted(got) + ", not " + quoted(expected));
            }
        }
    }
    // Judged after all variants, as one growing list in any of them is enough for the check to
    // apply.
    if (!any) throw CheckNotApplicable("no typed number grows when the module checks it");
}
RegisterCheck tight_capacity_check(Area::values, "tight-capacity", check_tight_capacity,
                                   "lists whose items grow when checked (\"0.1\" to \"100m\"), at every capacity from their length "
                                   "to past their checked length, in a buffer of capacity + 1 units before a guard page: nothing "
                                   "is written past it and the list comes back cut as stated");

} // namespace
} // namespace validate
