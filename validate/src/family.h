// The family as the validator uses it: the host kit's, read once from the
// module's own texts, and the buffer rule its text checks compare with.
#pragma once

#include <string>
#include <vector>

#include "hostkit/family.h"

namespace validate {

using hostkit::Family;
using hostkit::Parameter;
using hostkit::Variant;
using hostkit::parse_catalogue;
using hostkit::parse_descriptors;
using hostkit::pieces_of;

// What a call leaves in a buffer of `capacity` characters when it copies
// these pieces as the interface states: the first piece cut to
// capacity - 1 characters, each later piece cut so that the whole stays
// within capacity characters.
std::u16string cut_to_capacity(const std::vector<std::u16string> &pieces, size_t capacity);

} // namespace validate
