// The program's entry: the arguments come as UTF-16 from the command line
// (wmain), not through the ANSI code page, and go on as UTF-8.
#include <string>
#include <vector>

#include "host.h"

int wmain(int argc, wchar_t **argv)
{
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(host::utf8(reinterpret_cast<const char16_t *>(argv[i])));
    return host::run(arguments);
}
