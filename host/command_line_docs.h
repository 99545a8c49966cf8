// The bash completion script and the manual page of dovrel-host, both
// written from the command line's own definitions, so that they list
// exactly the commands and options the program takes.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace host {

// `values` are the words that complete an option of a type name (CODE:
// the language codes, SERIES: the series names). An option or first
// argument of type VARIANT completes to the variants of the module that
// the command line names, asked of the program itself (catalogue --json).
std::string bash_completion(const CLI::App &app,
                            const std::map<std::string, std::vector<std::string>> &values);

// A manual page in man(7) format; `version` goes into its header.
std::string manual_page(const CLI::App &app, const std::string &version);

} // namespace host
