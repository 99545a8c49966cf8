// The typed tables of a component module's exports and of the
// value-conversion library's two functions, resolved by name from a
// loaded library.
#pragma once

#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/library.h"

namespace hostkit {

// Every export of a component module, in the order of dovrel/exports.h's
// one list.
struct ModuleExports {
#define HOSTKIT_EXPORT_MEMBER(name) dovrel_##name##_fn name = nullptr;
    DOVREL_EXPORTS(HOSTKIT_EXPORT_MEMBER)
#undef HOSTKIT_EXPORT_MEMBER

    // Finds every export in `library` by its undecorated name. Returns the
    // names that are missing (none when all were found).
    std::vector<std::string> resolve(const Library &library);
};

// The names of the exports, in the order of DOVREL_EXPORTS.
const std::vector<std::string> &module_export_names();

struct ConversionExports {
    dovrel_str_vix_to_float_fn StrVixToFloat = nullptr;
    dovrel_str_to_str_vix_fn StrToStrVix = nullptr;
    std::vector<std::string> resolve(const Library &library);
};

// "missing export X" or "missing exports X, Y", for an error message.
std::string describe_missing(const std::vector<std::string> &missing);

} // namespace hostkit
