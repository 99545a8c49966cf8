// Caller buffers between guard elements come from the host kit.
#pragma once

#include "hostkit/guarded_buffer.h"

namespace dovrel::test {
using hostkit::Guarded;
} // namespace dovrel::test
