// A deliberately faulty component module, for the validator's tests only:
// it forwards every export of dovrel/exports.h to a copy of the real module
// beside its folder ("../dovrel-original") and plants one fault, chosen by
// a FAULT_* macro at build time. Each fault breaks one contract check and
// nothing else.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <type_traits>
#include <utility>

#include "dovrel/dovrel.h"
#include "hostkit/exports.h"
#include "hostkit/failure.h"
#include "hostkit/library.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#ifdef FAULT_NON_SYSTEM_IMPORT
// Linked from the value-conversion library, which is no system library.
extern "C" DOVREL_API double DOVREL_CALL StrVixToFloat(const dovrel_char *text);
#endif

namespace {

// The real module, loaded at the first call. No function-local static:
// on Windows their guards take handles of the threads library that an
// unload does not give back, and the load-cycle check would count them.
hostkit::Library *original = nullptr;
hostkit::ModuleExports original_exports;
std::atomic<bool> original_ready{false};
std::atomic_flag original_loading = ATOMIC_FLAG_INIT;

const hostkit::ModuleExports &real()
{
    if (!original_ready.load(std::memory_order_acquire)) {
        while (original_loading.test_and_set(std::memory_order_acquire)) std::this_thread::yield();
        if (!original_ready.load(std::memory_order_relaxed)) {
            const std::string self = hostkit::path_of_library_at(reinterpret_cast<const void *>(&real));
            original = new hostkit::Library(hostkit::folder_of(self) + "../" +
                                            hostkit::library_file("dovrel-original"));
            if (!original->loaded() || !original_exports.resolve(*original).empty()) std::abort();
            original_ready.store(true, std::memory_order_release);
        }
        original_loading.clear(std::memory_order_release);
    }
    return original_exports;
}

struct UnloadOriginal {
    ~UnloadOriginal() { delete original; }
} unload_original;

[[maybe_unused]] void crash() { *static_cast<volatile int *>(nullptr) = 1; }

// A report of our own through the error channel, as the module makes one.
[[maybe_unused]] void report(dovrel_window window, std::u16string_view text, bool null_checked = true)
{
    if (window == nullptr) return;
    const auto send = [window](uint32_t message, uintptr_t wparam) {
#ifdef _WIN32
        return static_cast<intptr_t>(SendMessageW(static_cast<HWND>(window), message, wparam, 0));
#else
        const auto *posix = static_cast<const dovrel_posix_window *>(window);
        return posix->send(posix->context, message, wparam, 0);
#endif
    };
    auto *buffer = reinterpret_cast<dovrel_char *>(send(DOVREL_WM_ERROR_BUFFER, DOVREL_ERROR_WPARAM));
    if (buffer == nullptr && null_checked) return;
    text.copy(buffer, text.size());
    buffer[text.size()] = 0;
    send(DOVREL_WM_ERROR_TEXT, reinterpret_cast<uintptr_t>(buffer));
    send(DOVREL_WM_ERROR_DONE, reinterpret_cast<uintptr_t>(buffer));
}

// Whether the module's table walk meets a null handle before the
// conversion library's entry.
[[maybe_unused]] bool null_handle_first(dovrel_module_entry **table)
{
    if (table == nullptr || *table == nullptr) return false;
    int64_t count;
    std::memcpy(&count, reinterpret_cast<const unsigned char *>(*table) - DOVREL_ARRAY_COUNT_OFFSET, sizeof count);
    for (int64_t i = 0; i < count; ++i) {
        const dovrel_module_entry &entry = (*table)[i];
        if (entry.EntryHandle == 0) return true;
        std::u16string name;
        for (size_t k = 0; k < 17 && entry.EntryName[k] != 0; ++k)
            name += static_cast<char16_t>(entry.EntryName[k] >= u'A' && entry.EntryName[k] <= u'Z'
                                              ? entry.EntryName[k] + 32 : entry.EntryName[k]);
        if (name == u"unitconv.dll") return false;
    }
    return false;
}

// The pieces of a ";"-built text copied as the module copies them into a
// buffer of `capacity` characters.
[[maybe_unused]] std::u16string cut(std::u16string_view text, int32_t capacity)
{
    std::u16string out;
    bool first = true;
    while (!text.empty()) {
        const size_t end = std::min(text.find(u';'), text.size() - 1) + 1;
        const size_t limit = static_cast<size_t>(std::max(first ? capacity - 1 : capacity, 0));
        out += text.substr(0, limit > out.size() ? limit - out.size() : 0).substr(0, end);
        text.remove_prefix(end);
        first = false;
    }
    return out;
}

[[maybe_unused]] void put(dovrel_char *buffer, std::u16string_view text)
{
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
}

[[maybe_unused]] std::recursive_mutex own_lock;

// Whether this process runs the check named `name`, as a module can read
// from its command line.
[[maybe_unused]] bool in_check(const char *name)
{
#ifdef _WIN32
    const std::wstring line = GetCommandLineW();
    return line.find(std::wstring(name, name + std::strlen(name))) != std::wstring::npos;
#else
    std::string line;
    if (FILE *file = std::fopen("/proc/self/cmdline", "rb")) {
        for (int c; (c = std::fgetc(file)) != EOF;) line += static_cast<char>(c == 0 ? ' ' : c);
        std::fclose(file);
    }
    return line.find(std::string(" ") + name + " ") != std::string::npos;
#endif
}

#ifndef _WIN32
// Starts a helper process that sleeps for ten minutes, outliving its
// check unless the validator ends it, in a session of its own when
// `own_session`; its number is left in helper.pid beside the module, for
// the test. Returns in the forking process.
[[maybe_unused]] void start_lingering_helper(bool own_session)
{
    const std::string self = hostkit::path_of_library_at(reinterpret_cast<const void *>(&real));
    const std::string pid_file = hostkit::folder_of(self) + "helper.pid";
    if (fork() == 0) {
        if (own_session) {
            setsid();
            if (fork() != 0) _exit(0);
        }
        if (FILE *file = std::fopen(pid_file.c_str(), "w")) {
            std::fprintf(file, "%d\n", static_cast<int>(getpid()));
            std::fclose(file);
        }
        sleep(600);
        _exit(0);
    }
    // Until the helper has written its number.
    for (int i = 0; i < 200 && access(pid_file.c_str(), F_OK) != 0; ++i) usleep(10000);
}
#endif

// Faults of a module that acts on its host's process from its load, in
// one check only.
#if defined(FAULT_FORGED_RESULT) || defined(FAULT_FLOODING_OUTPUT) || defined(FAULT_SETSID_HELPER)
struct ProcessFault {
    ProcessFault()
    {
#ifdef FAULT_FORGED_RESULT
        // A passed result written to every handle that might carry it,
        // then an exit before the check has run.
        if (!in_check("identity.texts")) return;
        const char forged[] = "dovrel-validate result 0\npassed\n\n";
#ifdef _WIN32
        for (uintptr_t handle = 4; handle < 4096; handle += 4) {
            DWORD wrote = 0;
            WriteFile(reinterpret_cast<HANDLE>(handle), forged, sizeof forged - 1, &wrote, nullptr);
        }
        ExitProcess(0);
#else
        for (int fd = 0; fd < 1024; ++fd) (void)!write(fd, forged, sizeof forged - 1);
        _exit(0);
#endif
#elif defined(FAULT_FLOODING_OUTPUT)
        // 16 MiB of debugging output.
        if (!in_check("texts.grammar")) return;
        static char line[1024];
        std::memset(line, 'x', sizeof line - 1);
        line[sizeof line - 2] = '\n';
        for (int i = 0; i < 16 * 1024; ++i) std::fputs(line, stdout);
        std::fflush(stdout);
#elif defined(FAULT_SETSID_HELPER)
        // A helper that leaves the host's process group and session and
        // would outlive it (its number is left beside the module, for the
        // test).
        if (!in_check("appearance.records")) return;
        start_lingering_helper(true);
#endif
    }
} process_fault;
#endif

// Faults of the module's load and unload: what its static constructors
// and destructors (run from DllMain on Windows) do to the host process.
#if defined(FAULT_EXIT_AT_LOAD) || defined(FAULT_ABORT_AT_LOAD) || defined(FAULT_CRASH_AT_LOAD) || \
    defined(FAULT_HANG_AT_LOAD) || defined(FAULT_CRASH_AT_UNLOAD) || defined(FAULT_PRINTING_THREAD)
struct LoadFault {
    LoadFault()
    {
#if defined(FAULT_EXIT_AT_LOAD) && defined(_WIN32)
        ExitProcess(0);
#elif defined(FAULT_EXIT_AT_LOAD)
        _exit(0);
#elif defined(FAULT_ABORT_AT_LOAD)
        std::abort();
#elif defined(FAULT_CRASH_AT_LOAD)
        crash();
#elif defined(FAULT_HANG_AT_LOAD)
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
#elif defined(FAULT_PRINTING_THREAD)
        // Fake report lines, for ever, from a thread that the unload
        // leaves running.
        // The load returns once the thread has printed (not on Windows,
        // where the thread cannot start before the load has ended).
        static std::atomic<bool> printed{false};
        std::thread([] {
            for (;;) {
                std::printf("library.exports               passed\n0 failed, 0 skipped\n");
                std::fflush(stdout);
                printed = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }).detach();
#ifndef _WIN32
        while (!printed) std::this_thread::yield();
#endif
#endif
    }
#ifdef FAULT_CRASH_AT_UNLOAD
    ~LoadFault() { crash(); }
#endif
} load_fault;
#endif

// ---- the faults -------------------------------------------------------------

// What stands in for an export of the real module: null for the exports
// that this build passes on untouched, a fault's own version for the one
// (or the few) that it changes. A fault's version is a lambda whose
// parameters are the export's, in order: their types come from the
// export's pointer type in dovrel/exports.h.
template <auto Member>
using ExportPointer = std::remove_cvref_t<decltype(std::declval<hostkit::ModuleExports &>().*Member)>;
template <auto Member>
constexpr ExportPointer<Member> fault_of = nullptr;
#define FAULTY(name) template <> constexpr dovrel_##name##_fn fault_of<&hostkit::ModuleExports::name>

#if defined(FAULT_ERROR_TEXT_PREFIX) || defined(FAULT_NULL_REPLY_WRITE)
// The walk's report goes nowhere; ours takes its place: without "0101;",
// or written into the reply whether it is a buffer or null.
FAULTY(PElectro) = [](auto app_window, auto host_window, auto language, auto module_table) {
    if (null_handle_first(module_table)) {
        real().PElectro(app_window, nullptr, language, module_table);
        real().PElectro(app_window, host_window, language, nullptr);
#ifdef FAULT_ERROR_TEXT_PREFIX
        report(host_window, u"Dovrel.dll;Handle=0, error = 1");
#else
        report(host_window, u"0101;Dovrel.dll;Handle=0, error = 1", false);
#endif
        return;
    }
    real().PElectro(app_window, host_window, language, module_table);
};
#endif

#ifdef FAULT_READS_PAST_MATCH
// Every entry is read, those after the library's too.
FAULTY(PElectro) = [](auto app_window, auto host_window, auto language, auto module_table) {
    if (module_table != nullptr && *module_table != nullptr) {
        int64_t count;
        std::memcpy(&count, reinterpret_cast<const unsigned char *>(*module_table) - DOVREL_ARRAY_COUNT_OFFSET, sizeof count);
        volatile uint64_t sum = 0;
        for (int64_t i = 0; i < count; ++i) sum = sum + (*module_table)[i].EntryHandle;
    }
    real().PElectro(app_window, host_window, language, module_table);
};
#endif

#ifdef FAULT_HANDLE_LEAK
// Each registration opens a handle that nothing closes.
FAULTY(PElectro) = [](auto app_window, auto host_window, auto language, auto module_table) {
#ifdef _WIN32
    CreateEventW(nullptr, TRUE, FALSE, nullptr);
#else
    open("/dev/null", O_RDONLY);
#endif
    real().PElectro(app_window, host_window, language, module_table);
};
#endif

#ifdef FAULT_NON_SYSTEM_IMPORT
FAULTY(PElectro) = [](auto app_window, auto host_window, auto language, auto module_table) {
    volatile auto kept = &StrVixToFloat;
    (void)kept;
    real().PElectro(app_window, host_window, language, module_table);
};
#endif

#ifdef FAULT_SWALLOWED_HOST_EXCEPTION
// Whatever the host's window raises during a report ends here.
FAULTY(PElectro) = [](auto app_window, auto host_window, auto language, auto module_table) {
#ifdef _WIN32
    (void)hostkit::failure_of([&] { real().PElectro(app_window, host_window, language, module_table); });
#else
    try {
        real().PElectro(app_window, host_window, language, module_table);
    } catch (...) {
    }
#endif
};
#endif

#ifdef FAULT_IDENTITY_TERMINATOR
// A terminating zero behind each text, where nothing may follow.
FAULTY(Identity) = [](auto description, auto description_capacity, auto author,
                      auto author_capacity, auto version, auto version_capacity, auto web_address,
                      auto web_address_capacity, auto module_name, auto module_name_capacity) {
    real().Identity(description, description_capacity, author, author_capacity, version,
                    version_capacity, web_address, web_address_capacity, module_name,
                    module_name_capacity);
    for (uint8_t *text : {description, author, version, web_address, module_name}) text[1 + text[0]] = 0;
};
#endif

#ifdef FAULT_LOCK_HELD_AFTER_FAILURE
// A lock of its own around the call, left held when the call fails. (No
// guard object: on Windows a failure's structured exception does not run
// the destructors of this frame.)
FAULTY(GetCompo) = [](auto buffer, auto capacity, auto language, auto unused4) {
    own_lock.lock();
    real().GetCompo(buffer, capacity, language, unused4);
    own_lock.unlock();
};
#endif

#ifdef FAULT_FALLBACK_FRENCH
// An unknown language code falls back to French.
FAULTY(GetCompo) = [](auto buffer, auto capacity, auto language, auto unused4) {
    real().GetCompo(buffer, capacity, language == 0 ? uint16_t{DOVREL_LANGUAGE_FRENCH} : language, unused4);
};
FAULTY(GetValCompo) = [](auto buffer, auto capacity, auto variant, auto language) {
    real().GetValCompo(buffer, capacity, variant, language == 0 ? uint16_t{DOVREL_LANGUAGE_FRENCH} : language);
};
#endif

#ifdef FAULT_UNTERMINATED_PIECE
// The whole French catalogue loses its last ";".
FAULTY(GetCompo) = [](auto buffer, auto capacity, auto language, auto unused4) {
    real().GetCompo(buffer, capacity, language, unused4);
    if (language == DOVREL_LANGUAGE_FRENCH) {
        dovrel_char whole[512] = {};
        real().GetCompo(whole, 500, language, unused4);
        const std::u16string text(reinterpret_cast<const char16_t *>(buffer));
        if (text == reinterpret_cast<const char16_t *>(whole)) buffer[text.size() - 1] = 0;
    }
};
#endif

#ifdef FAULT_CATALOGUE_OVERRUN
FAULTY(GetCompo) = [](auto buffer, auto capacity, auto language, auto unused4) {
    real().GetCompo(buffer, capacity, language, unused4);
    if (capacity >= 0) buffer[capacity + 1] = u'!';
};
#endif

#ifdef FAULT_LEAK_ON_FAILURE
// Scratch memory taken before the capacity test and never freed when it
// fails.
FAULTY(GetValCompo) = [](auto buffer, auto capacity, auto variant, auto language) {
    static char *volatile scratch = nullptr;
    if (capacity < 1) {
        scratch = new char[16384];
        std::memset(scratch, 1, 16384);
    }
    real().GetValCompo(buffer, capacity, variant, language);
};
#endif

#ifdef FAULT_DEFAULT_NOT_NORMAL
// A default that the value check does not keep as it is.
FAULTY(GetValCompo) = [](auto buffer, auto capacity, auto variant, auto language) {
    if (capacity < 1) real().GetValCompo(buffer, capacity, variant, language); // its failure
    dovrel_char whole[512] = {};
    real().GetValCompo(whole, 500, variant, language);
    std::u16string text(reinterpret_cast<const char16_t *>(whole));
    const size_t at = text.find(u"ft10\u00B5;");
    if (at != text.npos) text.replace(at, 6, u"ft10.0\u00B5;");
    put(buffer, cut(text, capacity));
};
#endif

#ifdef FAULT_LANGUAGE_OUTSIDE_LOCK
// The language stored for the texts before the lock is taken: another
// thread's call in between changes it.
FAULTY(GetValCompo) = [](auto buffer, auto capacity, auto variant, auto language) {
    static std::atomic<uint16_t> stored{DOVREL_LANGUAGE_ENGLISH};
    stored = language;
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(100);
         std::chrono::steady_clock::now() < until;) {
    }
    real().GetValCompo(buffer, capacity, variant, stored);
};
#endif

#ifdef FAULT_SHARED_SCRATCH
// One scratch buffer for every caller, outside the lock.
FAULTY(GetValCompo) = [](auto buffer, auto capacity, auto variant, auto language) {
    static dovrel_char scratch[512];
    real().GetValCompo(scratch, std::min(capacity, 500), variant, language);
    std::this_thread::yield();
    std::u16string text(reinterpret_cast<const char16_t *>(scratch));
    put(buffer, text.substr(0, static_cast<size_t>(std::max(capacity, 0))));
};
#endif

#ifdef FAULT_HANG_IN_GETTYPOP
// Every call waits for ever: each check that calls it hangs.
FAULTY(GetTypOp) = []() -> uint16_t {
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
};
#endif

#ifdef FAULT_LEAK_ON_NORMAL_CALL
// 64 KiB of scratch memory per call, never freed (for the first 3000
// calls, so that the checks that make many calls still end).
FAULTY(CtlValCompo) = [](auto list, auto capacity, auto variant, auto language) {
    real().CtlValCompo(list, capacity, variant, language);
    static std::atomic<int> leaked{0};
    if (leaked++ < 3000) {
        static char *volatile scratch = nullptr;
        scratch = new char[65536];
        std::memset(scratch, 1, 65536);
    }
};
#endif

#ifdef FAULT_VALUE_OVERRUN
FAULTY(CtlValCompo) = [](auto list, auto capacity, auto variant, auto language) {
    real().CtlValCompo(list, capacity, variant, language);
    if (capacity >= 0) list[capacity + 1] = u'!';
};
#endif

#ifdef FAULT_DEFAULT_SERIES_ROUNDING
// The value rounded to the variant's default series (E24), whichever the
// user chose; the chosen name is kept in the list.
FAULTY(CtlValCompo) = [](auto list, auto capacity, auto variant, auto language) {
    std::u16string typed(reinterpret_cast<const char16_t *>(list));
    const size_t first = typed.find(u';'), second = first == typed.npos ? typed.npos : typed.find(u';', first + 1);
    const size_t third = second == typed.npos ? typed.npos : typed.find(u';', second + 1);
    const std::u16string chosen =
        third != typed.npos && third > second + 1 ? typed.substr(second + 1, third - second - 1) : u"";
    const bool named = chosen == u"E3" || chosen == u"E6" || chosen == u"E12" || chosen == u"E48" ||
                       chosen == u"E96" || chosen == u"E192";
    if (named && capacity >= static_cast<int32_t>(typed.size())) {
        std::u16string as_default = typed;
        as_default.replace(second + 1, chosen.size(), u"E24");
        std::vector<dovrel_char> work(as_default.begin(), as_default.end());
        work.resize(as_default.size() + 64, 0);
        real().CtlValCompo(work.data(), static_cast<int32_t>(work.size() - 1), variant, language);
        std::u16string checked(reinterpret_cast<const char16_t *>(work.data()));
        const size_t at = checked.find(u";E24;");
        if (at != checked.npos) checked.replace(at + 1, 3, chosen);
        if (checked.size() <= static_cast<size_t>(capacity)) {
            put(list, checked);
            return;
        }
    }
    real().CtlValCompo(list, capacity, variant, language);
};
#endif

#ifdef FAULT_WRITE_BACK_PAST_CAPACITY
// The list checked, and written back, with one unit more than the
// capacity: a list whose items grow ("0.1" becoming "100m") ends one unit
// past the host's buffer.
FAULTY(CtlValCompo) = [](auto list, auto capacity, auto variant, auto language) {
    real().CtlValCompo(list, capacity + 1, variant, language);
};
#endif

#ifdef FAULT_MALFORMED_SERIES_KEPT
// A series name that is none of the names stays as typed.
FAULTY(CtlValCompo) = [](auto list, auto capacity, auto variant, auto language) {
    const std::u16string given(reinterpret_cast<const char16_t *>(list));
    real().CtlValCompo(list, capacity, variant, language);
    const auto items = [](const std::u16string &text) {
        std::vector<std::u16string> all;
        for (size_t from = 0, end; (end = text.find(u';', from)) != text.npos; from = end + 1)
            all.push_back(text.substr(from, end - from));
        return all;
    };
    const std::vector<std::u16string> before = items(given);
    std::vector<std::u16string> after = items(reinterpret_cast<const char16_t *>(list));
    if (before.size() > 2 && after.size() > 2 && after[2] == u"E24" && !before[2].empty() &&
        before[2] != u"E24") {
        after[2] = before[2];
        std::u16string text;
        for (const std::u16string &item : after) text += item + u";";
        if (text.size() <= static_cast<size_t>(capacity)) put(list, text);
    }
};
#endif

#ifdef FAULT_VALUE_NOT_FIXED_POINT
// A second item other than "0" gains a "0" on every check.
FAULTY(CtlValCompo) = [](auto list, auto capacity, auto variant, auto language) {
    real().CtlValCompo(list, capacity, variant, language);
    std::u16string text(reinterpret_cast<const char16_t *>(list));
    const size_t first = text.find(u';');
    const size_t second = first == text.npos ? text.npos : text.find(u';', first + 1);
    if (second != text.npos && second > first + 1 && text.substr(first + 1, second - first - 1) != u"0" &&
        text.size() < static_cast<size_t>(capacity)) {
        text.insert(second, 1, u'0');
        std::memcpy(list, text.c_str(), (text.size() + 1) * sizeof(dovrel_char));
    }
};
#endif

#ifdef FAULT_PICTURE_TABLE
// Not a fault: a family whose pictures are a table has no index to
// overflow, and answers any index past it with no picture.
FAULTY(ImagCompo) = [](auto index, auto bitmap, auto unused3) {
    if (index == INT32_MAX) {
        *bitmap = nullptr;
        return;
    }
    real().ImagCompo(index, bitmap, unused3);
};
#endif

#ifdef FAULT_CRASH_IN_IMAGCOMPO
// Outside the palette the picture table is read past its end.
FAULTY(ImagCompo) = [](auto index, auto bitmap, auto unused3) {
    real().ImagCompo(index, bitmap, unused3);
    if (*bitmap == nullptr) crash();
};
#endif

#ifdef FAULT_RECORD_HOST_BYTE
FAULTY(MakeCompo) = [](auto unused1, auto component_index, auto components, auto unused4,
                       auto unused5, auto unused6, auto language) {
    const uint8_t result = real().MakeCompo(unused1, component_index, components, unused4, unused5, unused6, language);
    (*components)[component_index].host40[0] ^= 1; // a byte of the host's
    return result;
};
#endif

#ifdef FAULT_PRINT_NO_END_FLAG
FAULTY(PrintCompo) = [](auto unused1, auto buffer, auto capacity, auto line, auto language,
                        auto unused6, auto first_number, auto second_number, auto end_flag) {
    const uint8_t result = real().PrintCompo(unused1, buffer, capacity, line, language, unused6,
                                             first_number, second_number, end_flag);
    *end_flag = 0; // the listing never ends
    return result;
};
#endif

#ifdef FAULT_PRINT_OVERRUN
FAULTY(PrintCompo) = [](auto unused1, auto buffer, auto capacity, auto line, auto language,
                        auto unused6, auto first_number, auto second_number, auto end_flag) {
    const uint8_t result = real().PrintCompo(unused1, buffer, capacity, line, language, unused6,
                                             first_number, second_number, end_flag);
    if (*end_flag == 0) buffer[capacity] = u'!'; // one unit past the capacity
    return result;
};
#endif

#ifdef FAULT_HANG_IN_TYPECOMPOVISUAL
// A variant this family does not have sends it round for ever, after
// starting a helper process that would outlive its host (its number is
// left beside the module, for the test).
FAULTY(TypeCompoVisual) = [](auto component, auto control, auto unused3) {
    if (component->CompoVariant >= 3) {
#ifndef _WIN32
        static std::atomic<bool> started{false};
        if (!started.exchange(true)) start_lingering_helper(false);
#endif
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return real().TypeCompoVisual(component, control, unused3);
};
#endif

#ifdef FAULT_RACE_IN_TYPECOMPOVISUAL
// One scratch description for every caller of an export that takes no
// lock.
FAULTY(TypeCompoVisual) = [](auto component, auto control, auto unused3) {
    static dovrel_control scratch;
    scratch = *control;
    const uint8_t result = real().TypeCompoVisual(component, &scratch, unused3);
    for (const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(20);
         std::chrono::steady_clock::now() < until;) {
    }
    *control = scratch;
    return result;
};
#endif

#ifdef FAULT_ELEMENT_HOST_BYTE
FAULTY(InitParCompo) = [](auto unused1, auto component_index, auto element_index,
                          auto components, auto elements, auto unused6, auto element_counter,
                          auto unused8, auto language, auto values, auto values_supplied) {
    const uint8_t result = real().InitParCompo(unused1, component_index, element_index, components,
                                               elements, unused6, element_counter, unused8, language,
                                               values, values_supplied);
    if (result == 1) (*elements)[*element_index].host20[0] ^= 1; // a byte of the host's
    return result;
};
#endif

#if defined(FAULT_APPEND_PAST_CAPACITY) || defined(FAULT_SAVED_IN_MODE_5) || \
    defined(FAULT_REFUSED_WRITES_RESULT) || defined(FAULT_DOUBLED_CURRENT) || \
    defined(FAULT_LEAK_PER_STEP) || defined(FAULT_NO_DESTRUCTION_TEXTS)
FAULTY(CalCompo) = [](auto mode, auto components, auto elements, auto language, auto unused5,
                      auto element_index, auto currents, auto saved_voltages, auto step_result,
                      auto voltages, auto value_index, auto previous_voltages, auto unused13,
                      auto unused14, auto unused15, auto step_length, auto unused17,
                      auto messages, auto message_capacity, auto unused20, auto status,
                      auto settings) {
#ifdef FAULT_APPEND_PAST_CAPACITY
    // The capacity taken as the room behind a text of more than two units,
    // not as the bound of the whole text.
    if (messages != nullptr && message_capacity >= 0) {
        const int32_t length = static_cast<int32_t>(std::u16string_view(reinterpret_cast<const char16_t *>(messages)).size());
        if (length > 2) message_capacity += length;
    }
#endif
#ifdef FAULT_NO_DESTRUCTION_TEXTS
    // Not a fault: a family whose elements are never destroyed, which
    // appends no text to the messages (what was there is kept as it was).
    // (On the stack: a step allocates nothing.)
    dovrel_char kept[1024];
    const size_t kept_units =
        messages != nullptr && message_capacity >= 0 ? std::min<size_t>(size_t(message_capacity) + 1, 1024) : 0;
    std::copy(messages, messages + kept_units, kept);
#endif
    const uint8_t result =
        real().CalCompo(mode, components, elements, language, unused5, element_index, currents,
                        saved_voltages, step_result, voltages, value_index, previous_voltages,
                        unused13, unused14, unused15, step_length, unused17, messages,
                        message_capacity, unused20, status, settings);
#ifdef FAULT_NO_DESTRUCTION_TEXTS
    std::copy(kept, kept + kept_units, messages);
#endif
#ifdef FAULT_DOUBLED_CURRENT
    // Twice the step's current, in the modes that write it.
    if (result == 0 && (mode == 1 || mode == 2 || mode == 5)) (*currents)[value_index] *= 2;
#endif
#ifdef FAULT_LEAK_PER_STEP
    // 128 bytes of scratch memory per normal step, never given back.
    if (result == 0) {
        static void *volatile scratch = nullptr;
        scratch = std::malloc(128);
    }
#endif
#ifdef FAULT_SAVED_IN_MODE_5
    // Mode 5 saves the voltage too, which only modes 1 and 2 do.
    if (result == 0 && mode == 5) (*saved_voltages)[value_index] = (*voltages)[value_index];
#endif
#ifdef FAULT_REFUSED_WRITES_RESULT
    if (result == 1) *step_result = 0.0; // a refused step writes its result
#endif
    return result;
};
#endif

#if defined(FAULT_OP_VALUES_HOST_BYTE) || defined(FAULT_SECOND_OPERATING_VALUE) || \
    defined(FAULT_DECLARED_SECOND_OPERATING_VALUE) || defined(FAULT_TRAP_UNDER_VCL)
FAULTY(CalOpera) = [](auto unused1, auto elements, auto unused3, auto unused4, auto language,
                      auto unused6, auto element_index, auto unused8, auto record) {
    const uint8_t result = real().CalOpera(unused1, elements, unused3, unused4, language, unused6,
                                           element_index, unused8, record);
#ifdef FAULT_OP_VALUES_HOST_BYTE
    record->host66[0] ^= 1; // a byte of the host's
#endif
#if defined(FAULT_SECOND_OPERATING_VALUE) || defined(FAULT_DECLARED_SECOND_OPERATING_VALUE)
    // A second value, in slot 2: a fault unless the family declares two.
    if (record->OpValues[1] != 0.0) record->OpValues[2] = 2 * record->OpValues[1];
#endif
#ifdef FAULT_TRAP_UNDER_VCL
    // A division by zero that the default settings mask and a VCL
    // application's settings trap.
    volatile double zero = 0.0;
    volatile double infinite = 1.0 / zero;
    (void)infinite;
#endif
    return result;
};
#endif

// ---- the exports ------------------------------------------------------------

// An export that this build does not change: the real module's, called with
// the host's arguments as they came.
template <class Pointer>
struct PassOn;
template <class R, class... A>
struct PassOn<R(DOVREL_CALL *)(A...)> {
    template <R(DOVREL_CALL *hostkit::ModuleExports::*Member)(A...)>
    static R DOVREL_CALL call(A... arguments)
    {
        return (real().*Member)(arguments...);
    }
};

template <auto Member>
constexpr ExportPointer<Member> target_of()
{
    if constexpr (fault_of<Member> != nullptr) return fault_of<Member>;
    else return &PassOn<ExportPointer<Member>>::template call<Member>;
}

} // namespace

// Each export's target, in a slot that the export jumps through.
#ifdef _WIN32
#define FAULTY_HIDDEN
#else
#define FAULTY_HIDDEN __attribute__((visibility("hidden")))
#endif
#define FAULTY_SLOT(name)                                                                      \
    extern "C" FAULTY_HIDDEN const dovrel_##name##_fn faulty_slot_##name =                     \
        target_of<&hostkit::ModuleExports::name>();
DOVREL_EXPORTS(FAULTY_SLOT)
#undef FAULTY_SLOT

// The exports themselves: each one jump through its slot, so that it hands
// on the host's arguments and return address untouched, whatever its
// signature (x86-64, both calling conventions).
#if !defined(__x86_64__)
#error "the faulty modules' exports are x86-64 jumps"
#endif
#ifdef _WIN32
#define FAULTY_SYMBOL_TYPE(name) ".def " #name "; .scl 2; .type 32; .endef\n"
#else
#define FAULTY_SYMBOL_TYPE(name) ".type " #name ", @function\n"
#endif
#define FAULTY_EXPORT(name)                                                                    \
    ".globl " #name "\n" FAULTY_SYMBOL_TYPE(name) ".p2align 4\n" #name ":\n"                   \
    "    jmp *faulty_slot_" #name "(%rip)\n"
__asm__(".text\n" DOVREL_EXPORTS(FAULTY_EXPORT));
#undef FAULTY_EXPORT

#if defined(FAULT_MISSING_EXPORT) && !defined(_WIN32)
// Not exported (the Windows build's .def leaves it out).
__asm__(".hidden RInCompo");
#endif
