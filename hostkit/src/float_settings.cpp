/*
 * Reads and loads the calling thread's floating-point control state, MXCSR for SSE and the control
 * word for x87.
 */
#include "hostkit/float_settings.h"

#if !defined(__x86_64__)
#error "the host kit's floating-point settings are those of x86-64 (SSE and x87)"
#endif

namespace hostkit {

FloatSettings FloatSettings::now()
{
    FloatSettings settings{};
    __asm__ volatile("stmxcsr %0" : "=m"(settings.mxcsr));
    __asm__ volatile("fnstcw %0" : "=m"(settings.x87_control));
    return settings;
}

// fnclex comes before fldcw because a pending x87 exception that the new word unmasks would
// otherwise trap later. The sticky flags are masked out of the MXCSR value loaded.
void set_float_settings(FloatSettings settings)
{
    const uint32_t mxcsr = settings.mxcsr & ~FloatSettings::sticky_flags;
    __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(settings.x87_control));
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
}

} // namespace hostkit
