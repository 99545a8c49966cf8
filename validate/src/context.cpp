#include "context.h"

#include <functional>
#include <vector>

#include "check.h"
#include "hostkit/module_table.h"
#include "hostkit/utf.h"
#include "trace.h"
#include "dovrel/loader.h"

namespace validate {

namespace {
uint64_t seed_for(uint64_t seed, const std::string &name)
{
    // FNV-1a of the check's name, so that each check has a sequence of its
    // own whatever runs before it.
    uint64_t hash = 1469598103934665603ull;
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

const hostkit::ModuleExports &Context::module()
{
    if (!module_library_.loaded()) {
        trace_call_begin("loading the module");
        module_library_ = hostkit::Library(options_.module_path);
        trace_call_end();
        require(module_library_.loaded(), cannot_load + module_library_.error());
        // library.exports fails for a missing export; the checks that need
        // the whole table cannot run.
        const std::vector<std::string> missing = real_.resolve(module_library_);
        if (!missing.empty()) {
            module_library_.unload();
            throw CheckSkipped("the module has a " + hostkit::describe_missing(missing));
        }
        module_ = traced(real_);
    }
    return module_;
}

void Context::unload()
{
    if (!module_library_.loaded()) return;
    trace_call_begin("unloading the module");
    module_library_.unload();
    trace_call_end();
}

const hostkit::Library &Context::conversion_library()
{
    if (!conversion_loaded_) {
        conversion_loaded_ = true;
        conversion_library_ = hostkit::Library(options_.conversion_path);
        if (!conversion_library_.loaded())
            throw CheckSkipped("no value-conversion library: " + conversion_library_.error());
        const std::vector<std::string> missing = conversion_.resolve(conversion_library_);
        if (!missing.empty())
            throw CheckSkipped("the value-conversion library has a " +
                               hostkit::describe_missing(missing));
    }
    if (!conversion_library_.loaded()) throw CheckSkipped("no value-conversion library");
    return conversion_library_;
}

const hostkit::ConversionExports &Context::conversion()
{
    conversion_library();
    return conversion_;
}

std::string Context::module_file_name() const
{
    const std::string file = hostkit::file_name_of(options_.module_path);
#ifdef _WIN32
    return file;
#else
    const size_t dot = file.rfind('.');
    return (dot == std::string::npos ? file : file.substr(0, dot)) + ".dll";
#endif
}

void Context::register_host(const hostkit::ErrorWindow &window, uint16_t language)
{
    hostkit::ModuleTable table;
    table.add(u"" DOVREL_UNITCONV_ENTRY_NAME, reinterpret_cast<uint64_t>(conversion_library().handle()));
    module().PElectro(nullptr, window.handle(), language, table.variable());
}

std::u16string fetch_text(const std::function<void(dovrel_char *, int32_t)> &call, int32_t capacity)
{
    std::vector<dovrel_char> buffer(static_cast<size_t>(capacity) + 64, u'\0');
    call(buffer.data(), capacity);
    buffer[static_cast<size_t>(capacity)] = u'\0';
    return std::u16string(buffer.data());
}

const Family &Context::family()
{
    if (family_) return *family_;
    const hostkit::ModuleExports &m = module();
    Family family;
    family.catalogue =
        fetch_text([&](dovrel_char *buffer, int32_t capacity) { m.GetCompo(buffer, capacity, 9, 0); });
    std::string error;
    const auto names = parse_catalogue(family.catalogue, error);
    require(names.has_value(), "the catalogue \"" + hostkit::utf8(family.catalogue) +
                                   "\" does not parse: " + error);
    family.name = names->front();
    for (size_t v = 1; v < names->size(); ++v) {
        Variant variant;
        variant.name = (*names)[v];
        const auto index = static_cast<int32_t>(v - 1);
        variant.descriptors = fetch_text([&](dovrel_char *buffer, int32_t capacity) {
            m.GetValCompo(buffer, capacity, index, 9);
        });
        auto parameters = parse_descriptors(variant.descriptors, error);
        require(parameters.has_value(), "the descriptors of variant " + std::to_string(index) +
                                            " do not parse: " + error);
        variant.parameters = std::move(*parameters);
        family.variants.push_back(std::move(variant));
    }
    family_ = std::move(family);
    return *family_;
}

} // namespace validate
