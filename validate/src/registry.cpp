// The registry of the checks, in the order of their areas.
#include <algorithm>

#include "check.h"

namespace validate {

namespace {

std::vector<Check> &registered()
{
    // Built on first use, so a RegisterCheck constructed during static initialization finds it
    // ready whichever source file is initialized first.
    static std::vector<Check> all;
    return all;
}

} // namespace

const char *area_name(Area area)
{
#define VALIDATE_AREA_NAME(area, name) \
    case Area::area: return name;
    switch (area) { VALIDATE_AREAS(VALIDATE_AREA_NAME) }
#undef VALIDATE_AREA_NAME
    return "";
}

RegisterCheck::RegisterCheck(Area area, const char *name, CheckFunction run, const char *description,
                             unsigned needs)
{
    std::vector<Check> &all = registered();
    Check check{std::string(area_name(area)) + "." + name, area, description, needs, run};
    // Stops at the first check of a later area, so checks of one area keep their order of
    // registration: with areas 0, 0, 2, a new 0 goes in at index 2.
    const auto at = std::find_if(all.begin(), all.end(), [&](const Check &other) { return other.area > area; });
    all.insert(at, std::move(check));
}

const std::vector<Check> &checks() { return registered(); }

} // namespace validate
