// A module's part as the module takes it: the module, the variant by
// number or catalogue name, and the value list as CtlValCompo returns it.
// A value that the module replaces by its default is a netlist error, as
// on simulate's command line; a rounding is reported as check reports it.
#pragma once

#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/circuit.h"
#include "module_set.h"

namespace circuit {

struct CheckedPart {
    host::Host *module = nullptr;
    std::string stem;
    uint16_t variant = 0;
    std::vector<std::u16string> items; // as the module returned them
};

class PartChecker {
public:
    // Reports go to `report` when it is not null.
    PartChecker(ModuleSet &modules, const Netlist &netlist, std::FILE *report)
        : modules_(modules), netlist_(netlist), report_(report)
    {
    }

    // The part `element` of the netlist with its value list as `part` has
    // it for one run; each distinct list is checked (and reported) once.
    // Throws NetlistError.
    const CheckedPart &check(const Element &element, const Part &part);

private:
    ModuleSet &modules_;
    const Netlist &netlist_;
    std::FILE *report_;
    std::map<std::tuple<std::string, std::string, std::string>, CheckedPart> checked_;
};

} // namespace circuit
