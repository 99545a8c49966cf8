// The floating-point settings of a VCL host on the calling thread: invalid
// operation, division by zero and overflow unmasked (SSE control/status
// word 0x1900, x87 control word 0x1332). Under them Windows delivers those
// exceptions as structured exceptions; natively, the analogue is
// feenableexcept, which turns them into SIGFPE.
#pragma once

#include <cfenv>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <xmmintrin.h>
#endif

namespace dovrel::test {

inline constexpr uint32_t vcl_mxcsr = 0x1900;
inline constexpr uint16_t vcl_x87_control = 0x1332;

// Whether this run of a test program is the one under the VCL settings
// (DOVREL_TEST_FLOAT_SETTINGS=vcl).
inline bool vcl_float_settings_run()
{
    const char *chosen = std::getenv("DOVREL_TEST_FLOAT_SETTINGS");
    return chosen != nullptr && std::strcmp(chosen, "vcl") == 0;
}

inline void set_vcl_float_settings()
{
    std::feclearexcept(FE_ALL_EXCEPT);
#ifdef _WIN32
    _mm_setcsr(vcl_mxcsr);
    const uint16_t control = vcl_x87_control;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(control));
#else
    feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
#endif
}

// The control words of the calling thread, for comparison before and after.
struct FloatSettingsNow {
    uint32_t mxcsr;
    uint16_t x87_control;

    static FloatSettingsNow read()
    {
        FloatSettingsNow now{};
        __asm__ volatile("stmxcsr %0" : "=m"(now.mxcsr));
        __asm__ volatile("fnstcw %0" : "=m"(now.x87_control));
        return now;
    }
    // The same controls (rounding, masks, precision); sticky flags apart.
    bool operator==(const FloatSettingsNow &other) const
    {
        return (mxcsr & ~0x3Fu) == (other.mxcsr & ~0x3Fu) && x87_control == other.x87_control;
    }
};

// Sets the VCL settings for its lifetime, then puts the earlier control
// words back with every exception flag cleared.
class VclFloatSettings {
public:
    VclFloatSettings() : saved_(FloatSettingsNow::read()) { set_vcl_float_settings(); }
    ~VclFloatSettings()
    {
        const uint32_t mxcsr = saved_.mxcsr & ~0x3Fu;
        __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(saved_.x87_control));
        __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
    }
    VclFloatSettings(const VclFloatSettings &) = delete;
    VclFloatSettings &operator=(const VclFloatSettings &) = delete;

private:
    FloatSettingsNow saved_;
};

} // namespace dovrel::test
