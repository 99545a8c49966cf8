/*
 * Fills the function tables of the module and the conversion library by looking up each export by
 * name. A name that is not found leaves a null pointer and joins the returned list, so an empty
 * list means a complete table.
 */
#include "hostkit/exports.h"

namespace hostkit {

namespace {
template <class F>
void find(const Library &library, const char *name, F &function, std::vector<std::string> &missing)
{
    function = library.function<F>(name);
    if (function == nullptr) missing.emplace_back(name);
}
} // namespace

std::vector<std::string> ModuleExports::resolve(const Library &library)
{
    std::vector<std::string> missing;
// DOVREL_EXPORTS applies the macro to each export, so one list serves both for filling the members
// here and for the name strings below.
#define HOSTKIT_FIND_EXPORT(name) find(library, #name, name, missing);
    DOVREL_EXPORTS(HOSTKIT_FIND_EXPORT)
#undef HOSTKIT_FIND_EXPORT
    return missing;
}

const std::vector<std::string> &module_export_names()
{
#define HOSTKIT_EXPORT_NAME(name) #name,
    static const std::vector<std::string> names = {DOVREL_EXPORTS(HOSTKIT_EXPORT_NAME)};
#undef HOSTKIT_EXPORT_NAME
    return names;
}

std::vector<std::string> ConversionExports::resolve(const Library &library)
{
    std::vector<std::string> missing;
    find(library, "StrVixToFloat", StrVixToFloat, missing);
    find(library, "StrToStrVix", StrToStrVix, missing);
    return missing;
}

std::string describe_missing(const std::vector<std::string> &missing)
{
    // One name gives "missing export A", two give "missing exports A, B".
    std::string text = missing.size() == 1 ? "missing export " : "missing exports ";
    for (size_t i = 0; i < missing.size(); ++i) text += (i == 0 ? "" : ", ") + missing[i];
    return text;
}

} // namespace hostkit
