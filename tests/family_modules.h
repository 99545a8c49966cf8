// The modules that the kit's tests make of other families (Resist of
// tests/second_family, Induct of tests/inductor_family), each loaded once
// from beside the test program.
#pragma once

#include <string>

#include "hostkit/exports.h"

namespace dovrel::test {

const hostkit::ModuleExports &family_module(const std::string &stem);

} // namespace dovrel::test
