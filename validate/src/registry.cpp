// The registry of the checks and the order of their areas.
#include <algorithm>

#include "check.h"

namespace validate {

namespace {

// The areas in the order of the interface: what a host meets first comes
// first.
const std::vector<std::string> &area_order()
{
    static const std::vector<std::string> areas = {
        "library",    "registration", "error-channel", "identity", "texts",          "values",
        "appearance", "simulation",   "failures",      "threads",  "floating-point", "cases"};
    return areas;
}

std::vector<Check> &registered()
{
    static std::vector<Check> all;
    return all;
}

size_t rank_of(const std::string &area)
{
    const auto &areas = area_order();
    return static_cast<size_t>(std::find(areas.begin(), areas.end(), area) - areas.begin());
}

} // namespace

RegisterCheck::RegisterCheck(std::string name, std::string description,
                             std::function<void(Context &)> run, unsigned needs)
{
    std::string area = name.substr(0, name.find('.'));
    std::vector<Check> &all = registered();
    Check check{std::move(name), std::move(area), std::move(description), needs, std::move(run)};
    const size_t rank = rank_of(check.area);
    const auto at = std::find_if(all.begin(), all.end(),
                                 [&](const Check &other) { return rank_of(other.area) > rank; });
    all.insert(at, std::move(check));
}

const std::vector<Check> &checks() { return registered(); }

} // namespace validate
