#include "output_file.h"

#include <cerrno>
#include <cstring>

#include "host.h"
#include "platform.h"

namespace host {

std::string errno_reason() { return std::strerror(errno); }

OutputFile::OutputFile(const std::string &path) : path_(path)
{
    file_ = platform::open_file(path, "wb");
    if (file_ == nullptr) throw Failure("cannot write " + path + ": " + errno_reason());
}

OutputFile::~OutputFile()
{
    if (file_ != nullptr) std::fclose(file_);
}

void OutputFile::write(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

void OutputFile::close()
{
    const bool lost = std::ferror(file_) != 0;
    const int saved = errno;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (lost || !closed) {
        if (lost) errno = saved;
        throw Failure("cannot write " + path_ + ": " + errno_reason());
    }
}

} // namespace host
