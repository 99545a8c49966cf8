/*
 * Reads a module's family on first use and keeps it, narrows a host to one of its modules and
 * finds a variant by its number.
 */
#include "host.h"

#include <string>

namespace host {

const hostkit::Family &LoadedModule::family() const
{
    if (!family_) {
        try {
            // When reading throws, family_ stays empty and the next call reads again.
            family_ = hostkit::read_family(exports_, language_);
        } catch (const hostkit::FamilyError &e) {
            throw Failure(path_ + ": " + e.what());
        }
    }
    return *family_;
}

Host Host::with_module(size_t index) const
{
    // The one-entry list makes family() answer for the chosen module; index must be below
    // modules.size().
    Host one{modules[index]->exports(), conversion, channel, language, quiet, {modules[index]}};
    one.conversion_path = conversion_path;
    return one;
}

const hostkit::Variant &variant_of(const hostkit::Family &family, const std::string &text)
{
    // The comparison is on text, so "01" does not find variant 1.
    for (const hostkit::Variant &variant : family.variants)
        if (text == std::to_string(variant.number)) return variant;
    std::string list;
    for (const hostkit::Variant &variant : family.variants)
        list += (list.empty() ? "" : ", ") + std::to_string(variant.number) + " " +
                utf8(variant.name);
    throw UsageError("\"" + text + "\" is not a variant of " + utf8(family.name) + ": " + list);
}

} // namespace host
