// The host kit's family: the catalogue and descriptor grammar, the whole
// text of a call however long, and families of different shapes read
// from real modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "hostkit/family.h"
#include "hostkit/session.h"
#include "hostkit/utf.h"

namespace {

// The failing rows each break one rule and expect the message to say where. A catalogue is made of
// pieces that end in ";": first "P" with the family, then "I" with a name for each variant. A
// descriptor list takes its pieces in threes: name, type with default, unit.
TEST(FamilyGrammar, CatalogueAndDescriptorsParseOrSayWhere)
{
    struct Case {
        const char16_t *text;
        bool catalogue; // else a descriptor list
        const char *error;  // nullptr: it parses
    } cases[] = {
        {u"PParts;IOne;ITwo;", true, nullptr},
        {u"PParts;", true, "names no variant"},
        {u"PParts;IOne", true, "piece 1 \"IOne\" has no \";\""},
        {u"XParts;IOne;", true, "piece 0 \"XParts;\" is not \"P\""},
        {u"PParts;I;", true, "piece 1 \"I;\" is not \"I\""},
        {u"Width;ft1m;m;Name;stA;;", false, nullptr},
        {u"Width;ft1m;", false, "not fields of three"},
        {u"Width;xx1m;m;", false, "type field \"xx1m\""},
        {u";ft1;m;", false, "descriptor 0 has no name"},
    };
    for (const Case &c : cases) {
        std::string error;
        const bool parsed = c.catalogue ? hostkit::parse_catalogue(c.text, error).has_value()
                                        : hostkit::parse_descriptors(c.text, error).has_value();
        // A row without an error text must parse, and one with a text must not.
        EXPECT_EQ(parsed, c.error == nullptr) << hostkit::utf8(c.text) << ": " << error;
        if (c.error != nullptr) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    // Six pieces make two parameters. "ft1m" splits after two characters into the type ft and the
    // default 1m; "stA" gives st, and its unit is the empty piece between the last two semicolons.
    const auto parameters = hostkit::parse_descriptors(u"Width;ft1m;m;Name;stA;;", error);
    ASSERT_TRUE(parameters);
    EXPECT_EQ((*parameters)[0].default_value, u"1m");
    EXPECT_TRUE((*parameters)[0].is_number());
    EXPECT_EQ((*parameters)[1].type, u"st");
    EXPECT_EQ((*parameters)[1].unit, u"");
}

// A text far longer than the first buffer comes back whole, from a call
// that cuts as the modules do.
TEST(FamilyGrammar, WholeTextOfAnyLength)
{
    const std::u16string long_text(5000, u'x');
    int calls = 0;
    // The terminator goes to buffer[kept], and kept can equal the capacity, so whole_text has to
    // hand over a buffer with one unit more than the capacity it names.
    const std::u16string text = hostkit::whole_text([&](char16_t *buffer, int32_t capacity) {
        ++calls;
        const size_t kept = std::min(long_text.size(), static_cast<size_t>(capacity));
        long_text.copy(buffer, kept);
        buffer[kept] = u'\0';
    });
    EXPECT_EQ(text, long_text);
    EXPECT_GT(calls, 1);
}

struct Shape {
    const char *module;
    uint16_t language;
    const char16_t *family;
    std::vector<size_t> parameters; // per variant
    const char16_t *first_default_list;
};

TEST(Family, ReadFromModulesOfEveryShape)
{
    const Shape shapes[] = {
        {"Dovrel", 9, u"Capacitors", {3, 3, 4}, u"10µ;0;E24;"},
        {"Dovrel", 12, u"Capacités", {3, 3, 4}, u"10µ;0;E24;"},
        {"Resist", 9, u"Resistors", {1}, u"1k;"},
    };
    for (const Shape &shape : shapes) {
        hostkit::SessionOptions options;
        options.module_path = hostkit::program_folder() + hostkit::library_file(shape.module);
        const hostkit::Session session(options);
        const hostkit::Family family = hostkit::read_family(session.module(), shape.language);
        EXPECT_EQ(family.name, shape.family) << shape.module;
        // An ASSERT, because the loop indexes shape.parameters by the family's variants; a longer
        // family would read past the end.
        ASSERT_EQ(family.variants.size(), shape.parameters.size()) << shape.module;
        for (size_t v = 0; v < family.variants.size(); ++v) {
            EXPECT_EQ(family.variants[v].number, static_cast<int32_t>(v));
            EXPECT_EQ(family.variants[v].parameters.size(), shape.parameters[v]) << shape.module;
        }
        // The list has each parameter's default with a ";" after it, so the one parameter of
        // Resist gives "1k;".
        EXPECT_EQ(family.variants[0].default_list(), shape.first_default_list);
        // The numbers just outside both ends of the range give nullptr, not a neighbour.
        EXPECT_EQ(family.variant(-1), nullptr);
        EXPECT_EQ(family.variant(static_cast<int64_t>(family.variants.size())), nullptr);
    }
}

} // namespace
