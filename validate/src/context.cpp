/*
 * Gives a check a host session opened on demand and the things derived from it. The accessors for
 * the module, the conversion library and the registration go through session(), which loads the
 * module on the first call and again after unload(). The traced exports, the learned family and
 * the registered window are kept between calls. A failed load surfaces as an exception from
 * whichever accessor was called first.
 */
#include "context.h"

#include <functional>
#include <vector>

#include "check.h"
#include "hostkit/module_table.h"
#include "hostkit/utf.h"
#include "trace.h"

namespace validate {

namespace {
uint64_t seed_for(uint64_t seed, const std::string &name)
{
    // FNV-1a of the check's name, so that each check has a sequence of its
    // own whatever runs before it.
    uint64_t hash = 1469598103934665603ull;
    // The cast keeps bytes above 127 from being sign-extended into the upper hash bits where char
    // is signed.
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return seed ^ hash;
}
} // namespace

Context::Context(const Options &options, const std::string &check_name)
    : options_(options), random_(seed_for(options.seed, check_name))
{
    // The parent read the file before starting any child.
    std::string error;
    if (auto declared = read_declarations(options.declare_path, error)) declared_ = std::move(*declared);
}

const hostkit::Session &Context::session()
{
    if (session_ == nullptr) {
        hostkit::SessionOptions open;
        open.module_path = options_.module_path;
        open.conversion_path = options_.conversion_path;
        // A check that needs the conversion library skips without it; the
        // others run. Each check makes the windows it needs and registers.
        open.conversion_required = false;
        open.make_window = false;
        open.language.reset();
        trace_call_begin("loading the module");
        try {
            session_ = std::make_unique<hostkit::Session>(open);
        } catch (const hostkit::SessionError &error) {
            trace_call_end();
            // A module that the system cannot load fails the check; another session error skips
            // it. The trace entry is closed before either throw.
            if (error.kind() == hostkit::SessionError::Kind::module_not_loaded)
                throw CheckFailed(cannot_load + std::string(error.what()));
            throw CheckSkipped(error.what());
        }
        trace_call_end();
        module_ = traced(session_->module());
    }
    return *session_;
}

const hostkit::ModuleExports &Context::module()
{
    session();
    return module_;
}

void Context::unload()
{
    // Cleared even with no session open, so that the next registered_window() registers with the
    // newly loaded module. The window itself is kept.
    window_language_.reset();
    if (session_ == nullptr) return;
    trace_call_begin("unloading the module");
    session_.reset();
    trace_call_end();
}

const hostkit::Library &Context::conversion_library()
{
    if (!session().has_conversion()) throw CheckSkipped("no value-conversion library: " + session().conversion_error());
    return session().conversion_library();
}

const hostkit::ConversionExports &Context::conversion()
{
    // Called for its throw: the check is skipped here before the exports of an absent library are
    // asked for.
    conversion_library();
    return session().conversion();
}

std::string Context::module_file_name() const
{
    const std::string file = hostkit::file_name_of(options_.module_path);
#ifdef _WIN32
    return file;
#else
    // Only the last extension goes: a.b.so gives a.b.dll.
    const size_t dot = file.rfind('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ".dll";
#endif
}

void Context::register_host(const hostkit::ErrorWindow &window, uint16_t language)
{
    conversion_library();
    hostkit::ModuleTable table = session().module_table();
    module().PElectro(nullptr, window.handle(), language, table.variable());
}

hostkit::ErrorWindow &Context::registered_window(uint16_t language)
{
    if (window_ == nullptr) window_ = std::make_unique<hostkit::ErrorWindow>();
    // An empty window_language_ differs from every code, so the first call registers. It is set
    // after register_host, so a throw there leaves the registration to be tried again.
    if (window_language_ != language) {
        register_host(*window_, language);
        window_language_ = language;
    }
    return *window_;
}

std::u16string fetch_text(const std::function<void(dovrel_char *, int32_t)> &call, int32_t capacity)
{
    std::vector<dovrel_char> buffer(static_cast<size_t>(capacity) + 64, u'\0');
    call(buffer.data(), capacity);
    // Bounds the result at capacity units even when the call wrote no zero.
    buffer[static_cast<size_t>(capacity)] = u'\0';
    return std::u16string(buffer.data());
}

const Family &Context::family()
{
    if (family_) return *family_;
    try {
        family_ = hostkit::read_family(module(), DOVREL_LANGUAGE_ENGLISH);
    } catch (const hostkit::FamilyError &e) {
        require(false, e.what());
    }
    return *family_;
}

} // namespace validate
