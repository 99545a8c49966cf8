// The bash completion script and the manual page of dovrel-host, both
// written from the command line's own definitions, so that they list
// exactly the commands and options the program takes.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace host {

// `language_codes` are the values that an option of type CODE takes.
std::string bash_completion(const CLI::App &app, const std::vector<std::string> &language_codes);

// A manual page in man(7) format; `version` goes into its header.
std::string manual_page(const CLI::App &app, const std::string &version);

} // namespace host
