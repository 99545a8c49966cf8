// The child's record of what it is doing in the module, kept in a small
// file mapped into both the child and the validator: the last export
// called with its arguments, and how many calls have started and ended.
// When the child crashes or hangs, the validator reads the record to name
// the call, and a call that stays in progress too long is cut short.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "hostkit/exports.h"

namespace validate {

struct TraceRecord {
    std::atomic<uint64_t> started{0};
    std::atomic<uint64_t> finished{0};
    std::atomic<uint32_t> writing{0}; // spin lock over `last`
    char last[500] = {};
};

// A TraceRecord in a file, mapped. `create` makes the file (the parent);
// otherwise it opens one that exists (the child).
class SharedTrace {
public:
    SharedTrace() = default;
    SharedTrace(const std::string &path, bool create);
    ~SharedTrace();
    SharedTrace(const SharedTrace &) = delete;
    SharedTrace &operator=(const SharedTrace &) = delete;

    TraceRecord *record() const { return record_; }
    // The last entry, e.g. "calling GetCompo(buffer, 0, 9, 0)".
    std::string last() const;

private:
    TraceRecord *record_ = nullptr;
    void *file_ = nullptr;
    void *mapping_ = nullptr;
};

// In the child: the record that every traced step writes to (none when
// null, as in --in-process runs).
void set_trace(TraceRecord *record);

// Records a step of the child outside an export call, e.g. "loading the
// module".
void trace_step(const std::string &what);

// A step that runs the module's code (its load, its unload), counted as a
// call so that a hang in it is cut short like one in an export.
void trace_call_begin(const std::string &what);
void trace_call_end();

// `real` with every export replaced by one that records the call before
// making it, and its end after. The real table must outlive the result.
hostkit::ModuleExports traced(const hostkit::ModuleExports &real);

} // namespace validate
