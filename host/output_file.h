// A file that a command writes, opened before the work starts so that a
// path that cannot be written fails at once, with the system's reason.
#pragma once

#include <cstdio>
#include <string>

namespace host {

class OutputFile {
public:
    // Opens `path` for writing, or throws a Failure naming it.
    explicit OutputFile(const std::string &path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    std::FILE *stream() { return file_; }
    const std::string &path() const { return path_; }
    void write(std::string_view bytes);
    // Closes the file; throws a Failure when anything written was lost.
    void close();

private:
    std::string path_;
    std::FILE *file_;
};

// The system's text for the current errno.
std::string errno_reason();

} // namespace host
