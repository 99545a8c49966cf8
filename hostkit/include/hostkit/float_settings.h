// The floating-point settings of the calling thread (SSE's MXCSR and the
// x87 control word), and those of a VCL application, the host that the
// module is made for: invalid operation, division by zero and overflow
// unmasked, so that they trap (a structured exception on Windows, SIGFPE
// natively). The module's results must not depend on them.
#pragma once

#include <cstdint>

namespace hostkit {

struct FloatSettings {
    uint32_t mxcsr;       // with the sticky exception flags (bits 0-5)
    uint16_t x87_control; // bit 6 is reserved and may read as 1

    // The settings of the calling thread.
    static FloatSettings now();

    // The same controls (masks, rounding, precision), flags and reserved
    // bits apart.
    bool same_controls(const FloatSettings &other) const
    {
        return (mxcsr & ~sticky_flags) == (other.mxcsr & ~sticky_flags) &&
               (x87_control & ~x87_reserved) == (other.x87_control & ~x87_reserved);
    }

    static constexpr uint32_t sticky_flags = 0x3Fu;
    static constexpr uint16_t x87_reserved = 0x40u;
};

// SSE 0x1900, x87 0x1332.
inline constexpr FloatSettings vcl_float_settings{0x1900u, 0x1332u};

// Sets `settings` on the calling thread, every pending exception flag
// cleared first (a flag left set would trap at once once unmasked).
void set_float_settings(FloatSettings settings);

// Sets `settings` (by default a VCL application's) for its lifetime, then
// puts the earlier controls back with every exception flag cleared.
class FloatSettingsScope {
public:
    explicit FloatSettingsScope(FloatSettings settings = vcl_float_settings)
        : saved_(FloatSettings::now())
    {
        set_float_settings(settings);
    }
    ~FloatSettingsScope() { set_float_settings(saved_); }
    FloatSettingsScope(const FloatSettingsScope &) = delete;
    FloatSettingsScope &operator=(const FloatSettingsScope &) = delete;

private:
    FloatSettings saved_;
};

} // namespace hostkit
