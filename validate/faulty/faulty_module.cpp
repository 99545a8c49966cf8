// A deliberately faulty component module, for the validator's tests only:
// it forwards every export to a copy of the real module beside its folder
// ("../dovrel-original") and plants one fault, chosen by a FAULT_* macro at
// build time. Each fault breaks one contract check and nothing else.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>

#include "dovrel/dovrel.h"
#include "hostkit/exports.h"
#include "hostkit/library.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

const hostkit::ModuleExports &real()
{
    static const hostkit::ModuleExports exports = [] {
        static const hostkit::Library original(
            hostkit::folder_of(hostkit::path_of_library_at(reinterpret_cast<const void *>(&real))) +
            "../" + hostkit::library_file("dovrel-original"));
        hostkit::ModuleExports found;
        if (!original.loaded() || !found.resolve(original).empty()) std::abort();
        return found;
    }();
    return exports;
}

[[maybe_unused]] void crash() { *static_cast<volatile int *>(nullptr) = 1; }

// A report of our own through the error channel, as the module makes one.
[[maybe_unused]] void report(dovrel_window window, std::u16string_view text)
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
    if (buffer == nullptr) return;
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

std::recursive_mutex own_lock; // held around GetCompo, as the module's lock is

} // namespace

extern "C" {

DOVREL_API void DOVREL_CALL PElectro(dovrel_window app_window, dovrel_window host_window,
                                     uint16_t language, dovrel_module_entry **module_table)
{
#ifdef FAULT_ERROR_TEXT_PREFIX
    // The walk's report goes nowhere; ours, without "0101;", takes its place.
    if (null_handle_first(module_table)) {
        real().PElectro(app_window, nullptr, language, module_table);
        real().PElectro(app_window, host_window, language, nullptr);
        report(host_window, u"Dovrel.dll;Handle=0, error = 1");
        return;
    }
#endif
    real().PElectro(app_window, host_window, language, module_table);
}

DOVREL_API void DOVREL_CALL Identity(uint8_t *description, uintptr_t description_capacity,
                                     uint8_t *author, uintptr_t author_capacity, uint8_t *version,
                                     uintptr_t version_capacity, uint8_t *web_address,
                                     uintptr_t web_address_capacity, uint8_t *module_name,
                                     uintptr_t module_name_capacity)
{
    real().Identity(description, description_capacity, author, author_capacity, version,
                    version_capacity, web_address, web_address_capacity, module_name,
                    module_name_capacity);
}

DOVREL_API void DOVREL_CALL GetCompo(dovrel_char *buffer, int32_t capacity, uint16_t language,
                                     uint16_t unused4)
{
#ifdef FAULT_LOCK_HELD_AFTER_FAILURE
    // Taken without a guard: the range failure leaves it held.
    if (capacity < 1) own_lock.lock();
#endif
    std::lock_guard guard(own_lock);
    real().GetCompo(buffer, capacity, language, unused4);
#ifdef FAULT_CATALOGUE_OVERRUN
    if (capacity >= 0) buffer[capacity + 1] = u'!';
#endif
}

DOVREL_API void DOVREL_CALL GetValCompo(dovrel_char *buffer, int32_t capacity, int32_t variant,
                                        uint16_t language)
{
    real().GetValCompo(buffer, capacity, variant, language);
}

DOVREL_API uint16_t DOVREL_CALL GetTypOp(void) { return real().GetTypOp(); }

DOVREL_API int32_t DOVREL_CALL RInCompo(uint64_t unused1, uint64_t unused2, uint64_t unused3,
                                        uint64_t unused4)
{
    return real().RInCompo(unused1, unused2, unused3, unused4);
}

DOVREL_API void DOVREL_CALL CtlValCompo(dovrel_char *list, int32_t capacity, int32_t variant,
                                        uint16_t language)
{
    real().CtlValCompo(list, capacity, variant, language);
#ifdef FAULT_VALUE_NOT_FIXED_POINT
    // A second item other than "0" gains a "0" on every check.
    std::u16string text(reinterpret_cast<const char16_t *>(list));
    const size_t first = text.find(u';');
    const size_t second = first == text.npos ? text.npos : text.find(u';', first + 1);
    if (second != text.npos && second > first + 1 && text.substr(first + 1, second - first - 1) != u"0" &&
        text.size() < static_cast<size_t>(capacity)) {
        text.insert(second, 1, u'0');
        std::memcpy(list, text.c_str(), (text.size() + 1) * sizeof(dovrel_char));
    }
#endif
}

DOVREL_API void DOVREL_CALL ImagCompo(int32_t index, dovrel_bitmap *bitmap, uint16_t unused3)
{
    real().ImagCompo(index, bitmap, unused3);
#ifdef FAULT_CRASH_IN_IMAGCOMPO
    // Outside the palette the picture table is read past its end.
    if (*bitmap == nullptr) crash();
#endif
}

DOVREL_API void DOVREL_CALL DonneCompo(dovrel_bitmap *bitmap, dovrel_component *component,
                                       uint8_t set_geometry)
{
    real().DonneCompo(bitmap, component, set_geometry);
}

DOVREL_API void DOVREL_CALL SupImage(dovrel_bitmap *bitmap) { real().SupImage(bitmap); }

DOVREL_API void DOVREL_CALL PointCompo(dovrel_component *component) { real().PointCompo(component); }

DOVREL_API uint8_t DOVREL_CALL MakeCompo(uint64_t unused1, uint16_t component_index,
                                         dovrel_component **components, uint64_t unused4,
                                         uint64_t unused5, uint64_t unused6, uint16_t language)
{
    return real().MakeCompo(unused1, component_index, components, unused4, unused5, unused6, language);
}

DOVREL_API uint8_t DOVREL_CALL ChangeCompo(uint64_t unused1, uint16_t component_index,
                                           uint16_t unused3, dovrel_component **components,
                                           uint64_t unused5, uint64_t unused6, uint16_t language)
{
    return real().ChangeCompo(unused1, component_index, unused3, components, unused5, unused6, language);
}

DOVREL_API uint8_t DOVREL_CALL NumChgCompo(uint64_t unused1, uint16_t component_index,
                                           uint16_t unused3, dovrel_component **components,
                                           uint64_t unused5, uint64_t unused6)
{
    return real().NumChgCompo(unused1, component_index, unused3, components, unused5, unused6);
}

DOVREL_API uint8_t DOVREL_CALL PrintCompo(uint64_t unused1, dovrel_char *buffer, int32_t capacity,
                                          int32_t line, uint16_t language, uint64_t unused6,
                                          double *first_number, double *second_number,
                                          uint8_t *end_flag)
{
    return real().PrintCompo(unused1, buffer, capacity, line, language, unused6, first_number,
                             second_number, end_flag);
}

DOVREL_API uint8_t DOVREL_CALL TypeCompoVisual(const dovrel_component *component,
                                               dovrel_control *control, uint64_t unused3)
{
#ifdef FAULT_HANG_IN_TYPECOMPOVISUAL
    // A variant this family does not have sends it round for ever.
    if (component->CompoVariant >= 3)
        for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
#endif
    return real().TypeCompoVisual(component, control, unused3);
}

DOVREL_API uint8_t DOVREL_CALL InitParCompo(uint64_t unused1, uint16_t component_index,
                                            uint16_t *element_index, dovrel_component **components,
                                            dovrel_element **elements, uint64_t unused6,
                                            uint16_t *element_counter, uint64_t unused8,
                                            uint16_t language, const double *values,
                                            uint8_t values_supplied)
{
    return real().InitParCompo(unused1, component_index, element_index, components, elements,
                               unused6, element_counter, unused8, language, values, values_supplied);
}

DOVREL_API uint8_t DOVREL_CALL CalCompo(
    uint16_t mode, dovrel_component **components, dovrel_element **elements, uint16_t language,
    uint64_t unused5, int32_t element_index, double **currents, double **saved_voltages,
    double *step_result, double **voltages, int32_t value_index, double **previous_voltages,
    uint64_t unused13, uint64_t unused14, uint64_t unused15, double step_length,
    uint64_t unused17, dovrel_char *messages, int32_t message_capacity, uint64_t unused20,
    uint16_t *status, double **settings)
{
    return real().CalCompo(mode, components, elements, language, unused5, element_index, currents,
                           saved_voltages, step_result, voltages, value_index, previous_voltages,
                           unused13, unused14, unused15, step_length, unused17, messages,
                           message_capacity, unused20, status, settings);
}

DOVREL_API uint8_t DOVREL_CALL CalOpera(uint64_t unused1, dovrel_element **elements,
                                        uint64_t unused3, uint64_t unused4, uint16_t language,
                                        uint64_t unused6, int32_t element_index, uint64_t unused8,
                                        dovrel_op_values *record)
{
    return real().CalOpera(unused1, elements, unused3, unused4, language, unused6, element_index,
                           unused8, record);
}

} // extern "C"
