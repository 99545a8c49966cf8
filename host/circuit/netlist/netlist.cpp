#include "netlist.h"

namespace circuit {

NetlistError::NetlistError(const std::string &file, Place place, const std::string &message)
    : std::runtime_error(place.line == 0 ? file + ": " + message
                                         : file + ":" + std::to_string(place.line) + ":" +
                                               std::to_string(place.column) + ": " + message),
      place_(place), message_(message)
{
}

std::string Trace::label() const
{
    if (kind == Kind::current) return "I(" + first + ")";
    return "V(" + first + (second.empty() ? "" : "," + second) + ")";
}

} // namespace circuit
