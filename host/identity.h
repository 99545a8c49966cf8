// The module's identity texts with their labels.
#pragma once

#include <array>
#include <string>
#include <utility>

#include "host.h"

namespace host {

std::array<std::pair<const char *, std::string>, 5> identity_texts(Host &host);

} // namespace host
