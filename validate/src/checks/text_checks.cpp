// The catalogue and the descriptors: their grammar in every language code
// of the module, the fallback to English, and the cut at every capacity.
#include "hostkit/failure.h"
#include "hostkit/guarded_buffer.h"
#include "host_support.h"

namespace validate {
namespace {

std::u16string catalogue_in(Context &context, uint16_t language)
{
    // fetch_text supplies the buffer and the capacity; the result is the whole text that
    // check_cuts later compares its cuts with.
    return fetch_text([&](dovrel_char *buffer, int32_t capacity) {
        context.module().GetCompo(buffer, capacity, language, 0);
    });
}

std::u16string descriptors_in(Context &context, size_t variant, uint16_t language)
{
    return fetch_text([&](dovrel_char *buffer, int32_t capacity) {
        context.module().GetValCompo(buffer, capacity, static_cast<int32_t>(variant), language);
    });
}

// Parses the catalogue and each variant's descriptors in every language and compares their
// structure with the English family. The counts are checked before the entries, since the loops
// below index both sides by the English sizes.
void check_grammar(Context &context)
{
    const Family &family = context.family();
    for (const uint16_t language : module_languages(context)) {
        const std::string where = "language " + std::to_string(language);
        // The parsers give their reason for a failure in this string, and the messages below quote
        // it.
        std::string error;
        const std::u16string catalogue = catalogue_in(context, language);
        const auto names = parse_catalogue(catalogue, error);
        // require must not return on a failure, because the next statement dereferences the parsed
        // value.
        require(names.has_value(), where + ": the catalogue " + quoted(catalogue) + ": " + error);
        // The parsed catalogue has one entry more than there are variants: three variants need
        // four entries, and the message subtracts the extra one again.
        require(names->size() == family.variants.size() + 1,
                where + ": the catalogue names " + std::to_string(names->size() - 1) +
                    " variants, English " + std::to_string(family.variants.size()));
        for (size_t v = 0; v < family.variants.size(); ++v) {
            const std::u16string text = descriptors_in(context, v, language);
            const auto parameters = parse_descriptors(text, error);
            const std::string variant = where + ", variant " + std::to_string(v);
            require(parameters.has_value(), variant + ": " + quoted(text) + ": " + error);
            const auto &english = family.variants[v].parameters;
            require(parameters->size() == english.size(),
                    variant + ": " + std::to_string(parameters->size()) + " parameters, English " +
                        std::to_string(english.size()));
            // Only the type and the default have to match; other differences between the languages
            // are not reported here.
            for (size_t k = 0; k < english.size(); ++k)
                require((*parameters)[k].type == english[k].type &&
                            (*parameters)[k].default_value == english[k].default_value,
                        variant + ", parameter " + std::to_string(k) +
                            ": the type and default differ from English");
        }
    }
}
RegisterCheck grammar_check(Area::texts, "grammar", check_grammar,
                            "the catalogue and each variant's descriptors have the stated grammar in every language "
                            "code of the module, with the same variants, parameters, types and defaults as in English");

// Asks for exact equality with the English texts kept in the family, not merely for the same
// structure as check_grammar does.
void check_fallback(Context &context)
{
    const Family &family = context.family();
    for (const uint16_t language : {0, 1024, 32768, 65535}) {
        const std::string where = "language " + std::to_string(language);
        require(catalogue_in(context, language) == family.catalogue,
                where + " does not give the English catalogue");
        for (size_t v = 0; v < family.variants.size(); ++v)
            require(descriptors_in(context, v, language) ==
                        family.variants[v].descriptors,
                    where + " does not give the English descriptors of variant " +
                        std::to_string(v));
    }
}
RegisterCheck fallback_check(Area::texts, "fallback", check_fallback,
                             "language codes that are no language (0, 1024, 32768, 65535) give the "
                             "English texts");

// One text at every capacity from 1 to its length + 1.
void check_cuts(const std::string &what, const std::u16string &whole,
                const std::function<void(dovrel_char *, int32_t)> &call)
{
    // The pieces are the same for every capacity, so the text is split once before the loop.
    const std::vector<std::u16string> pieces = pieces_of(whole);
    // A text of 5 units is fetched at the capacities 1 to 6. The last exceeds its length by one,
    // and an empty text is still tried once, at capacity 1.
    for (size_t capacity = 1; capacity <= whole.size() + 1; ++capacity) {
        // The buffer has exactly the units a call may write, the capacity and one for the
        // terminator. At capacity 5 these are units 0 to 5, and a write to unit 6 hits the guard.
        hostkit::Guarded<dovrel_char> buffer(capacity + 1, u'\xFFFE');
        call(buffer.data(), static_cast<int32_t>(capacity));
        const std::string where = what + " at the capacity " + std::to_string(capacity);
        // The guards come first, so that an overrun is reported as one and not as a wrong text.
        require(buffer.guards_intact(), where + " wrote past capacity + 1 units");
        const std::u16string expected = cut_to_capacity(pieces, capacity);
        // The buffer starts out filled with 0xFFFE, so a zero directly behind the expected text
        // shows that the terminator was written there.
        require(buffer.text() == expected && buffer[expected.size()] == 0,
                where + " gave " + quoted(buffer.text()) + ", not " + quoted(expected));
    }
}

// Fetches each text whole and then again at every capacity, so a text of n units costs n + 1
// further calls in each language.
void check_capacities(Context &context)
{
    const Family &family = context.family();
    const hostkit::ModuleExports &m = context.module();
    for (const uint16_t language : module_languages(context)) {
        const std::string where = "language " + std::to_string(language);
        check_cuts(where + ": the catalogue", catalogue_in(context, language),
                   [&](dovrel_char *buffer, int32_t capacity) { m.GetCompo(buffer, capacity, language, 0); });
        for (size_t v = 0; v < family.variants.size(); ++v)
            check_cuts(where + ": the descriptors of variant " + std::to_string(v),
                       descriptors_in(context, v, language), [&](dovrel_char *buffer, int32_t capacity) {
                           // The same function and arguments as in descriptors_in, apart from the
                           // capacity, which makes the capacity the only cause of a difference.
                           m.GetValCompo(buffer, capacity, static_cast<int32_t>(v), language);
                       });
    }
}
RegisterCheck capacities_check(Area::texts, "capacities", check_capacities,
                               "at every capacity from 1 to the full length each text is cut as stated and nothing is "
                               "written past capacity + 1 units");

} // namespace
} // namespace validate
