// The program's entry: the arguments are UTF-8 already.
#include <string>
#include <vector>

#include "host.h"

int main(int argc, char **argv) { return host::run(std::vector<std::string>(argv, argv + argc)); }
