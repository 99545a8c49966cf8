/*
 * Maps a trace record from a file, so that two processes opening the same path share its counters
 * and text. The creating side must come first, since the other opens only an existing file. If a
 * step fails, the object stays empty and record() returns null.
 */
#include "../trace.h"

#include <windows.h>

#include <new>

#include "hostkit/utf.h"

namespace validate {

SharedTrace::SharedTrace(const std::string &path, bool create)
{
    const std::u16string wide = hostkit::utf16(path);
    HANDLE file = CreateFileW(reinterpret_cast<const wchar_t *>(wide.c_str()),
                              GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, create ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    // Mapping the newly created, empty file with this size extends it to hold one record.
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, sizeof(TraceRecord), nullptr);
    if (mapping == nullptr) {
        CloseHandle(file);
        return;
    }
    void *view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(TraceRecord));
    if (view == nullptr) {
        CloseHandle(mapping);
        CloseHandle(file);
        return;
    }
    file_ = file;
    mapping_ = mapping;
    // Only the creator constructs the record; doing so again on opening would reset the shared
    // counters.
    record_ = create ? new (view) TraceRecord : static_cast<TraceRecord *>(view);
}

SharedTrace::~SharedTrace()
{
    if (record_ != nullptr) UnmapViewOfFile(record_);
    if (mapping_ != nullptr) CloseHandle(static_cast<HANDLE>(mapping_));
    if (file_ != nullptr) CloseHandle(static_cast<HANDLE>(file_));
}

} // namespace validate
