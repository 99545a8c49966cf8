// The floating-point settings of a thread: SSE's MXCSR and the x87
// control word.
#pragma once

#include <cstdint>

namespace validate {

struct FpSettings {
    uint32_t mxcsr;
    uint16_t x87;
};

// What a VCL application runs with: invalid operation, division by zero
// and overflow unmasked.
inline constexpr FpSettings vcl_settings{0x1900, 0x1332};

FpSettings fp_settings();
void set_fp_settings(FpSettings settings);

// Sets `settings` for the lifetime of the object and restores the old ones.
class FpSettingsScope {
public:
    explicit FpSettingsScope(FpSettings settings) : saved_(fp_settings()) { set_fp_settings(settings); }
    ~FpSettingsScope() { set_fp_settings(saved_); }
    FpSettingsScope(const FpSettingsScope &) = delete;
    FpSettingsScope &operator=(const FpSettingsScope &) = delete;

private:
    FpSettings saved_;
};

} // namespace validate
