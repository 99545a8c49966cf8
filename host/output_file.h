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
    // Opens `path` for writing, or throws a Failure naming it. A staged
    // file is written beside it as `path`.part and takes its name only
    // when closed: a run that fails leaves no half-written file.
    enum class Staging { direct, staged };
    explicit OutputFile(const std::string &path, Staging staging = Staging::direct);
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
    std::string written_path_; // path_, or the staged file
    std::FILE *file_;
};

// Refuses (a UsageError) two options that name the same file; "-" counts
// as a file too. Each entry is an option's name and its path; empty paths
// are not given.
struct NamedOutput {
    const char *option;
    std::string path;
};
void refuse_shared_outputs(const std::vector<NamedOutput> &outputs);

// The system's text for the current errno.
std::string errno_reason();

} // namespace host
