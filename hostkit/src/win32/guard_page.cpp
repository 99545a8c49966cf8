/*
 * Places a buffer so that it ends where an inaccessible page begins, and the first access past its
 * end faults.
 */
#include "hostkit/guard_page.h"

#include <windows.h>

namespace hostkit {

BytesBeforeGuardPage::BytesBeforeGuardPage(size_t bytes)
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const size_t page = info.dwPageSize;
    // Rounds up to whole pages: with 4096-byte pages, 100 bytes give 4096 usable ones, and bytes_
    // starts at offset 3996.
    const size_t usable = (bytes + page - 1) / page * page;
    block_bytes_ = usable + page;
    block_ = VirtualAlloc(nullptr, block_bytes_, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    DWORD old = 0;
    VirtualProtect(static_cast<char *>(block_) + usable, page, PAGE_NOACCESS, &old);
    bytes_ = static_cast<unsigned char *>(block_) + usable - bytes;
}

BytesBeforeGuardPage::~BytesBeforeGuardPage() { VirtualFree(block_, 0, MEM_RELEASE); }

} // namespace hostkit
