// Memory that ends exactly where an inaccessible page starts: reading or
// writing one byte past it crashes the caller.
#pragma once

#include <cstddef>

namespace hostkit {

class BytesBeforeGuardPage {
public:
    explicit BytesBeforeGuardPage(size_t bytes);
    ~BytesBeforeGuardPage();
    BytesBeforeGuardPage(const BytesBeforeGuardPage &) = delete;
    BytesBeforeGuardPage &operator=(const BytesBeforeGuardPage &) = delete;
    // The first of the `bytes` bytes; the last ends at the guard page.
    unsigned char *data() { return bytes_; }

private:
    void *block_ = nullptr;
    size_t block_bytes_ = 0;
    unsigned char *bytes_ = nullptr;
};

} // namespace hostkit
