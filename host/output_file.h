// A file that a command writes, opened before the work starts so that a
// path that cannot be written fails at once, with the system's reason.
// Missing parent folders are created; "-" is standard output.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace host {

class OutputFile {
public:
    // Opens `path` for writing, or throws a Failure naming it. A path to
    // the file behind standard output (/dev/stdout) is standard output.
    // A file not closed when the object goes is removed.
    explicit OutputFile(const std::string &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    std::FILE *stream() { return file_; }
    bool is_standard_output() const { return path_ == standard_output; }
    static constexpr const char *standard_output = "-";
    const std::string &path() const { return path_; }
    void write(std::string_view bytes);
    // Closes the file; throws a Failure when anything written was lost.
    void close();

private:
    std::string path_;
    std::FILE *file_;
};

// Whether `path` is "-" or names the file behind standard output.
bool on_standard_output(const std::string &path);

// Refuses (a UsageError) two options that name the same file, however
// spelled (links, letter case on Windows, /dev/stdout); "-" counts as a
// file too. Each entry is an option's name and its path; empty paths
// are not given.
struct NamedOutput {
    const char *option;
    std::string path;
};
void refuse_shared_outputs(const std::vector<NamedOutput> &outputs);

// The system's text for the current errno.
std::string errno_reason();

} // namespace host
