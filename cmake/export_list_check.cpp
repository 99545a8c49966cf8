// Compiles only when the module's .def exports exactly the names of
// DOVREL_EXPORTS: the names of its EXPORTS section are generated into
// def_exports.inc by cmake/export_list.cmake.
#include <algorithm>
#include <array>
#include <string_view>

#include "dovrel/exports.h"

namespace {

#define DOVREL_EXPORT_NAME(name) std::string_view(#name),
constexpr std::array listed = {DOVREL_EXPORTS(DOVREL_EXPORT_NAME)};
#undef DOVREL_EXPORT_NAME

constexpr std::string_view in_def[] = {
#include "def_exports.inc"
};

template <class Names, class Others>
constexpr bool each_in(const Names &names, const Others &others)
{
    return std::all_of(std::begin(names), std::end(names), [&](std::string_view name) {
        return std::count(std::begin(others), std::end(others), name) == 1;
    });
}

static_assert(each_in(listed, in_def),
              "the .def lacks an export of DOVREL_EXPORTS, or names it twice");
static_assert(each_in(in_def, listed), "the .def exports a name that DOVREL_EXPORTS lacks");

} // namespace
