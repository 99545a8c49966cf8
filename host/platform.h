// What the host needs of the operating system; win32/ and posix/ hold
// the two sides.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace host::platform {

// True when `stream` is an interactive terminal rather than a file or pipe.
bool is_terminal(std::FILE *stream);

// Writes UTF-8 text to `stream`: on a Windows console as UTF-16 through
// the console itself, elsewhere the bytes as they are.
void write_text(std::FILE *stream, std::string_view text);

// Opens a file by its UTF-8 path; null with errno set on failure.
std::FILE *open_file(const std::string &path, const char *mode);

// From now on Ctrl-C (SIGINT; on Windows also the console's Ctrl-C and
// Ctrl-Break events) only sets a flag that interrupted() reads, so that a
// run can stop at a whole row.
void catch_interrupt();
bool interrupted();

// What makes a file the same file whatever path names it: the device and
// the inode, or on Windows the volume and the file index.
struct FileId {
    uint64_t device = 0;
    uint64_t index = 0;
    bool operator==(const FileId &) const = default;
};
// Of an existing file or folder (a link is followed); none otherwise.
std::optional<FileId> file_id(const std::string &path);
// Of the file, pipe or terminal behind standard output, when it has one.
std::optional<FileId> standard_output_id();
// Whether two file names in one folder name the same entry: letter case
// aside on Windows, byte for byte elsewhere.
bool same_file_name(std::string_view a, std::string_view b);

// From now on a write to a pipe whose reader has gone fails with an error
// (which closed_pipe() recognises) rather than ending the program with a
// signal.
void keep_running_on_closed_pipes();
// Whether the last failed write of `stream` (errno as it left it) met a
// pipe whose reader has gone.
bool closed_pipe(std::FILE *stream);

} // namespace host::platform
