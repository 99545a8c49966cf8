#include "output_file.h"

#include <cerrno>
#include <cstring>

#include "host.h"
#include "output_folder.h"
#include "platform.h"

#include <filesystem>
#include <system_error>

namespace host {

std::string errno_reason() { return std::strerror(errno); }

OutputFile::OutputFile(const std::string &path, Staging staging)
    : path_(path), written_path_(staging == Staging::staged ? path + ".part" : path)
{
    if (is_standard_output()) {
        file_ = stdout;
        return;
    }
    parent_folder_of(path);
    file_ = platform::open_file(written_path_, "wb");
    if (file_ == nullptr) throw Failure("cannot write " + written_path_ + ": " + errno_reason());
}

OutputFile::~OutputFile()
{
    if (file_ == nullptr || is_standard_output()) return;
    std::fclose(file_);
    // Not closed: a staged file is dropped.
    if (written_path_ != path_) {
        std::error_code ignored;
        std::filesystem::remove(path_of(written_path_), ignored);
    }
}

void OutputFile::write(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

void OutputFile::close()
{
    const bool lost = std::ferror(file_) != 0;
    const int saved = errno;
    const bool closed = is_standard_output() ? std::fflush(file_) == 0 : std::fclose(file_) == 0;
    file_ = nullptr;
    if (lost || !closed) {
        if (lost) errno = saved;
        const std::string reason = errno_reason();
        if (written_path_ != path_) {
            std::error_code ignored;
            std::filesystem::remove(path_of(written_path_), ignored);
        }
        throw Failure("cannot write " + path_ + ": " + reason);
    }
    if (written_path_ != path_ && !is_standard_output()) {
        std::error_code error;
        std::filesystem::rename(path_of(written_path_), path_of(path_), error);
        if (error) throw Failure("cannot write " + path_ + ": " + error.message());
    }
}

} // namespace host

namespace host {

namespace {

// The file a path names, as far as it can be told before it exists.
std::filesystem::path identity_of(const std::string &path)
{
    if (path == OutputFile::standard_output) return path;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path_of(path), error);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    return (error ? absolute : resolved).lexically_normal();
}

} // namespace

void refuse_shared_outputs(const std::vector<NamedOutput> &outputs)
{
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t k = i + 1; k < outputs.size(); ++k)
            if (!outputs[i].path.empty() && !outputs[k].path.empty() &&
                identity_of(outputs[i].path) == identity_of(outputs[k].path))
                throw UsageError(std::string(outputs[i].option) + " and " + outputs[k].option +
                                 " name the same file, " + outputs[i].path +
                                 "; each output needs a file of its own");
}

} // namespace host
