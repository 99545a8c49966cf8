// The modules that a netlist's parts name by their file stem: the one
// given with --module, and any other found beside the netlist, beside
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
    // `main` is the command's module, loaded from `main_path`.
    ModuleSet(host::Host &main, const std::string &main_path, const std::string &conversion_path,
              const std::string &netlist_path);
    ~ModuleSet();

    // The module of `stem` (without regard to case), loaded when first
    // asked for; a NetlistError at `place` when there is none, naming the
    // places searched.
    host::Host &module(const std::string &stem, const std::string &file, Place place);

private:
    struct Loaded;
    host::Host &main_;
    std::string main_stem_;
    std::string conversion_path_;
    std::vector<std::string> folders_;
    std::vector<std::unique_ptr<Loaded>> loaded_;
};

} // namespace circuit
