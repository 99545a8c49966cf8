#include "host_support.h"

#include <algorithm>

#include "hostkit/utf.h"
#include "hostkit/value_list.h"

namespace validate {

std::string written_outside(const void *before, const void *after, size_t size, const Fields &allowed)
{
    const std::vector<size_t> differing = hostkit::differing_bytes(before, after, size, allowed);
    std::string offsets;
    // Lists at most eight offsets: 11 differing bytes give eight numbers and " and 3 more", while
    // exactly eight give no suffix.
    for (size_t i = 0; i < differing.size() && i < 8; ++i)
        offsets += (offsets.empty() ? "" : ", ") + std::to_string(differing[i]);
    if (differing.size() > 8) offsets += " and " + std::to_string(differing.size() - 8) + " more";
    return offsets;
}

const Fields &geometry_fields()
{
    // Each pair is a start and an end offset, the end excluded. The Pins ranges cover two entries
    // of 12 bytes, so bytes 4 to 10 and 16 to 22 count as differences when a call changes them.
    static const Fields fields = {
        {offsetof(dovrel_component, SymbolWidth), offsetof(dovrel_component, SymbolHeight) + 2},
        {offsetof(dovrel_component, PinCount), offsetof(dovrel_component, PinCount) + 2},
        {offsetof(dovrel_component, Pins) + 0, offsetof(dovrel_component, Pins) + 4},
        {offsetof(dovrel_component, Pins) + 11, offsetof(dovrel_component, Pins) + 12},
        {offsetof(dovrel_component, Pins) + 12, offsetof(dovrel_component, Pins) + 16},
        {offsetof(dovrel_component, Pins) + 23, offsetof(dovrel_component, Pins) + 24},
    };
    return fields;
}

const Fields &name_prefix_fields()
{
    // Offsets are in bytes and the prefix is counted in 16-bit units, hence the factor 2.
    static const Fields fields = {{offsetof(dovrel_component, NamePrefix),
                                   offsetof(dovrel_component, NamePrefix) +
                                       2 * DOVREL_NAME_PREFIX_UNITS}};
    return fields;
}

dovrel_element build_element(Context &context, uint16_t variant, std::u16string_view list)
{
    hostkit::HostArray<dovrel_component> components(1, component_of(variant, list, 0));
    hostkit::HostArray<dovrel_element> elements(1, filled<dovrel_element>(0));
    uint16_t index = 0, counter = 0;
    const uint8_t result = context.module().InitParCompo(0, 0, &index, components.variable(), elements.variable(), 0,
                                                         &counter, 0, DOVREL_LANGUAGE_ENGLISH, nullptr, 0);
    require(result == 1, "InitParCompo built no element for variant " + std::to_string(variant) + " from " +
                             quoted(list));
    return elements[0];
}

std::vector<BuiltElement> build_elements(Context &context)
{
    std::vector<BuiltElement> built;
    const auto &variants = context.family().variants;
    for (size_t v = 0; v < variants.size(); ++v)
        built.push_back({static_cast<uint16_t>(v),
                         build_element(context, static_cast<uint16_t>(v), variants[v].default_list())});
    return built;
}

std::u16string checked_list(Context &context, std::u16string_view list, int32_t variant,
                            int32_t capacity, uint16_t language)
{
    // Room for the longer of list and capacity, plus 64 units. Ten units with the capacity 2000
    // give 2064; a negative capacity counts as 0 here but reaches the module unchanged.
    const size_t room = std::max(list.size(), static_cast<size_t>(std::max(capacity, 0))) + 64;
    std::u16string buffer(room, u'\0');
    list.copy(buffer.data(), list.size());
    context.module().CtlValCompo(buffer.data(), capacity, variant, language);
    // Stops at the first null, which drops the unused rest of the buffer.
    return std::u16string(buffer.c_str());
}

std::vector<uint16_t> module_languages(Context &context)
{
    const hostkit::ModuleExports &m = context.module();
    const Family &family = context.family();
    std::vector<uint16_t> languages;
    for (uint16_t code = 0; code < 1024; ++code) {
        bool differs = code == DOVREL_LANGUAGE_ENGLISH;
        differs = differs || fetch_text([&](dovrel_char *buffer, int32_t capacity) {
                                 m.GetCompo(buffer, capacity, code, 0);
                             }, 1000) != family.catalogue;
        for (size_t v = 0; !differs && v < family.variants.size(); ++v)
            differs = fetch_text([&](dovrel_char *buffer, int32_t capacity) {
                          m.GetValCompo(buffer, capacity, static_cast<int32_t>(v), code);
                      }, 1000) != family.variants[v].descriptors;
        if (differs) languages.push_back(code);
    }
    return languages;
}

void require_no_reports(const hostkit::ErrorWindow &window, const std::string &what)
{
    const std::vector<std::u16string> texts = window.texts();
    // front() on an empty vector is undefined, so an empty text stands in when there is no report.
    require(texts.empty(), what + quoted(texts.empty() ? u"" : texts.front()));
}

std::string faults_of(const hostkit::ErrorWindow &window)
{
    std::string text;
    for (const std::string &fault : window.faults()) text += (text.empty() ? "" : "; ") + fault;
    return text;
}

std::string quoted(std::u16string_view text)
{
    // Long texts are shown by their start, so that a reason stays a line.
    constexpr size_t shown = 80;
    // A text of 80 units is quoted whole; one of 81 shows its first 80, then "..." and "(81
    // units)".
    if (text.size() <= shown) return "\"" + hostkit::utf8(text) + "\"";
    return "\"" + hostkit::utf8(text.substr(0, shown)) + "...\" (" + std::to_string(text.size()) + " units)";
}

} // namespace validate
