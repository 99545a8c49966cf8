#include "output_file.h"

#include <cerrno>
#include <cstring>

#include "console.h"
#include "host.h"
#include "output_folder.h"
#include "platform.h"

#include <filesystem>
#include <optional>
#include <system_error>

namespace host {

std::string errno_reason() { return std::strerror(errno); }

OutputFile::OutputFile(const std::string &path)
    : path_(on_standard_output(path) ? standard_output : path)
{
    if (is_standard_output()) {
        file_ = stdout;
        return;
    }
    parent_folder_of(path);
    file_ = platform::open_file(path, "wb");
    if (file_ == nullptr) throw Failure("cannot write " + path + ": " + errno_reason());
}

OutputFile::~OutputFile()
{
    // A file that was not closed holds part of a run that failed: it goes,
    // so that nothing half-written is left.
    if (file_ != nullptr && !is_standard_output()) {
        std::fclose(file_);
        std::error_code ignored;
        std::filesystem::remove(path_of(path_), ignored);
    }
}

void OutputFile::write(std::string_view bytes)
{
    std::fwrite(bytes.data(), 1, bytes.size(), file_);
    check_stream(file_);
}

void OutputFile::close()
{
    const bool lost = std::ferror(file_) != 0;
    const int saved = errno;
    const bool closed = is_standard_output() ? std::fflush(file_) == 0 : std::fclose(file_) == 0;
    file_ = nullptr;
    if (lost || !closed) {
        if (lost) errno = saved;
        throw Failure("cannot write " + path_ + ": " + errno_reason());
    }
}

} // namespace host

namespace host {

namespace {

// A path with its links followed, as far as they lead (a link to a file
// not yet written included).
std::filesystem::path followed(std::filesystem::path path)
{
    std::error_code error;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, error); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    return path.lexically_normal();
}

std::string text_of(const std::filesystem::path &path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// What a path names, told by the file system's identity of the file, or,
// for a file not yet written, of its folder and its name there; spelled
// out only where neither exists yet.
struct Target {
    std::optional<platform::FileId> file;
    std::optional<platform::FileId> folder;
    std::string name;
    std::string spelled;
};

Target target_of(const std::string &path)
{
    if (path == OutputFile::standard_output) return {platform::standard_output_id(), {}, {}, path};
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path_of(path), error);
    if (auto file = platform::file_id(text_of(absolute))) return {file, {}, {}, path};
    // Not there yet: where a link to it, if any, would have it written.
    const std::filesystem::path written = followed(absolute);
    return {platform::file_id(text_of(written)), platform::file_id(text_of(written.parent_path())),
            text_of(written.filename()), text_of(written)};
}

bool same_target(const Target &a, const Target &b)
{
    if (a.file || b.file) return a.file && b.file && *a.file == *b.file;
    if (a.folder || b.folder)
        return a.folder && b.folder && *a.folder == *b.folder &&
               platform::same_file_name(a.name, b.name);
    return platform::same_file_name(a.spelled, b.spelled);
}

} // namespace

bool on_standard_output(const std::string &path)
{
    return path == OutputFile::standard_output ||
           same_target(target_of(path), target_of(OutputFile::standard_output));
}

void refuse_shared_outputs(const std::vector<NamedOutput> &outputs)
{
    std::vector<Target> targets;
    for (const NamedOutput &output : outputs) targets.push_back(target_of(output.path));
    for (size_t i = 0; i < outputs.size(); ++i)
        for (size_t k = i + 1; k < outputs.size(); ++k)
            if (!outputs[i].path.empty() && !outputs[k].path.empty() &&
                same_target(targets[i], targets[k]))
                throw UsageError(
                    std::string(outputs[i].option) + " and " + outputs[k].option +
                    " name the same file, " + outputs[i].path +
                    (outputs[k].path == outputs[i].path ? "" : " and " + outputs[k].path) +
                    "; each output needs a file of its own");
}

} // namespace host
