/*
 * Places a block so that it ends exactly where an inaccessible page begins, which makes an access
 * just past its end fault at once.
 */
#include "hostkit/guard_page.h"

#include <sys/mman.h>
#include <unistd.h>

namespace hostkit {

BytesBeforeGuardPage::BytesBeforeGuardPage(size_t bytes)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // With pages of 4096 bytes, 100 bytes make 4096 usable and start at offset 3996.
    const size_t usable = (bytes + page - 1) / page * page;
    block_bytes_ = usable + page;
    block_ = mmap(nullptr, block_bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    mprotect(static_cast<char *>(block_) + usable, page, PROT_NONE);
    bytes_ = static_cast<unsigned char *>(block_) + usable - bytes;
}

BytesBeforeGuardPage::~BytesBeforeGuardPage() { munmap(block_, block_bytes_); }

} // namespace hostkit
