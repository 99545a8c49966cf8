// Reads a netlist file: the elements and module parts, .tran, .ic,
// .param, .step, .meas, .print, .options and .end. Throws NetlistError
// naming the file, the line, the column and what was expected there.
#pragma once

#include <string>
#include <string_view>

#include "netlist.h"

namespace circuit {

Netlist read_netlist_text(const std::string &file, std::string_view text);
// Throws NetlistError (line 0) when the file cannot be read.
Netlist read_netlist(const std::string &path);

} // namespace circuit
