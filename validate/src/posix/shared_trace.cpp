/*
 * Maps one TraceRecord from a file, so that the parent can read what its child last recorded, even
 * after a crash.
 */
#include "../trace.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace validate {

SharedTrace::SharedTrace(const std::string &path, bool create)
{
    const int fd = open(path.c_str(), create ? O_RDWR | O_CREAT | O_TRUNC : O_RDWR, 0600);
    if (fd < 0) return;
    // A new file is empty, and touching a mapping beyond its end raises SIGBUS.
    if (create && ftruncate(fd, sizeof(TraceRecord)) != 0) {
        close(fd);
        return;
    }
    void *view = mmap(nullptr, sizeof(TraceRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (view == MAP_FAILED) return;
    mapping_ = view;
    // Only the creator constructs the record; the child must take it as it stands.
    record_ = create ? new (view) TraceRecord : static_cast<TraceRecord *>(view);
}

SharedTrace::~SharedTrace()
{
    if (mapping_ != nullptr) munmap(mapping_, sizeof(TraceRecord));
}

} // namespace validate
