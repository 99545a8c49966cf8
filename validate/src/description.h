// What the HTML report shows of the module besides the checks: its
// identity, its pictures, its catalogue and descriptors in every language.
// Learnt in a child (this process never runs the module's code) and
// handed back as a fragment of HTML on one line, every text escaped.
#pragma once

#include <string>

#include "options.h"

namespace validate {

// In the child: the fragment, or a paragraph saying what went wrong.
std::string describe_module(const Options &options);

// Text escaped for HTML, line breaks as character references.
std::string html_escaped(const std::string &text);

} // namespace validate
