// The module's own instance handle, recorded at process attach.
#pragma once

#include <windows.h>

namespace dovrel::platform {
HINSTANCE module_instance() noexcept;
}
