// The modules that a netlist's parts name by their file stem: those given
// with --module, and any other found beside the netlist, beside the first
// --module's file or beside the program (in that order), each loaded once
// and registered with the host's error channel.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host.h"
#include "hostkit/session.h"
#include "netlist/netlist.h"

namespace circuit {

class ModuleSet {
public:
    ModuleSet(const host::Host &command, const std::string &netlist_path);
    ~ModuleSet();

    // The host of the module of `stem` (without regard to case), loaded
    // when first asked for; a NetlistError at `place` when there is none,
    // naming what is loaded and the places searched.
    host::Host &module(const std::string &stem, const std::string &file, Place place);

private:
    struct Loaded;
    const host::Host &command_;
    std::vector<std::string> folders_;
    std::vector<std::unique_ptr<Loaded>> loaded_;
};

} // namespace circuit
