/*
 * Records what this process is doing in the module, in a TraceRecord that can be shared with the
 * process watching it. The table made by traced sends each call through a wrapper that writes the
 * call's text, raises started, forwards to the real export and raises finished on the way out, so
 * started less finished is the number of calls in progress. Without a record from set_trace, calls
 * are still forwarded but nothing is written or counted.
 */
#include "trace.h"

#include "heap_account.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <thread>
#include <type_traits>

namespace validate {

namespace {

TraceRecord *active = nullptr;
// The table that the traced exports forward to.
const hostkit::ModuleExports *forward = nullptr;

void write_last(const char *text)
{
    if (active == nullptr) return;
    while (active->writing.exchange(1, std::memory_order_acquire) != 0) std::this_thread::yield();
    std::strncpy(active->last, text, sizeof active->last - 1);
    // strncpy leaves out the terminator when the text fills the space, so a long entry is cut and
    // ended here.
    active->last[sizeof active->last - 1] = '\0';
    active->writing.store(0, std::memory_order_release);
}

// One argument as the trace shows it.
template <class T>
void append(std::string &out, T value)
{
    char text[48];
    // Pointers are shown as addresses and not followed, so a bad argument cannot crash the trace
    // itself.
    if constexpr (std::is_pointer_v<T>) {
        if (value == nullptr) std::snprintf(text, sizeof text, "null");
        else std::snprintf(text, sizeof text, "%p", static_cast<const void *>(value));
    } else if constexpr (std::is_floating_point_v<T>) {
        std::snprintf(text, sizeof text, "%.17g", static_cast<double>(value));
    } else if constexpr (std::is_signed_v<T>) {
        std::snprintf(text, sizeof text, "%" PRId64, static_cast<int64_t>(value));
    } else {
        std::snprintf(text, sizeof text, "%" PRIu64, static_cast<uint64_t>(value));
    }
    // Needs text that is not empty, as back() requires; the caller's opening bracket also marks
    // the first argument, giving "calling f(3, null)".
    if (out.back() != '(') out += ", ";
    out += text;
}

template <class F>
struct Traced;

template <class R, class... A>
struct Traced<R (*)(A...)> {
    // The member and the name are template arguments, so each export gets a plain function whose
    // address fits the table; the real table must therefore be reached through forward.
    template <R (*hostkit::ModuleExports::*member)(A...), const char *name>
    static R call(A... arguments)
    {
        if (active != nullptr) {
            std::string text = std::string("calling ") + name + "(";
            (append(text, arguments), ...);
            text += ")";
            write_last(text.c_str());
            // Raised after the text is written, so whoever sees the new count does not find the
            // previous call's text.
            active->started.fetch_add(1);
        }
        // The end is counted by a guard, so that a failure that unwinds
        // through this frame natively counts too.
        struct End {
            ~End()
            {
                if (active != nullptr) active->finished.fetch_add(1);
            }
        } end;
        // Entered only once the trace text has been freed, so the wrapper's own allocations are
        // not counted under it.
        const ModuleCall in_module;
        return (forward->*member)(arguments...);
    }
};

#define VALIDATE_TRACE_NAME(export_name) constexpr char name_##export_name[] = #export_name;
DOVREL_EXPORTS(VALIDATE_TRACE_NAME)
#undef VALIDATE_TRACE_NAME

} // namespace

void set_trace(TraceRecord *record) { active = record; }

void trace_step(const std::string &what) { write_last(what.c_str()); }

void trace_call_begin(const std::string &what)
{
    write_last(what.c_str());
    if (active != nullptr) active->started.fetch_add(1);
}

void trace_call_end()
{
    if (active != nullptr) active->finished.fetch_add(1);
}

hostkit::ModuleExports traced(const hostkit::ModuleExports &real)
{
    // Only the address is kept: the real table must outlive the calls, and a later traced call
    // redirects tables returned earlier.
    forward = &real;
    hostkit::ModuleExports out;
#define VALIDATE_TRACE_MEMBER(export_name)                                                        \
    out.export_name = real.export_name == nullptr                                                 \
                          ? nullptr                                                               \
                          : &Traced<decltype(hostkit::ModuleExports::export_name)>::call<         \
                                &hostkit::ModuleExports::export_name, name_##export_name>;
    DOVREL_EXPORTS(VALIDATE_TRACE_MEMBER)
#undef VALIDATE_TRACE_MEMBER
    return out;
}

std::string export_of(const std::string &entry)
{
    // "calling open(1, 2)" gives "open"; an entry from trace_step without this prefix gives an
    // empty string.
    const std::string calling = "calling ";
    if (entry.rfind(calling, 0) != 0) return {};
    const size_t open = entry.find('(');
    return open == std::string::npos ? std::string() : entry.substr(calling.size(), open - calling.size());
}

std::string SharedTrace::last() const
{
    if (record_ == nullptr) return {};
    // One byte longer than the record and zeroed, so the copy is terminated whatever the shared
    // memory holds.
    char copy[sizeof record_->last + 1] = {};
    std::memcpy(copy, record_->last, sizeof record_->last);
    return copy;
}

} // namespace validate
