#include "fp_settings.h"

namespace validate {

FpSettings fp_settings()
{
    FpSettings settings{};
    __asm__ volatile("stmxcsr %0" : "=m"(settings.mxcsr));
    __asm__ volatile("fnstcw %0" : "=m"(settings.x87));
    return settings;
}

void set_fp_settings(FpSettings settings)
{
    // Pending exception flags would trap at once once unmasked.
    __asm__ volatile("fnclex");
    settings.mxcsr &= ~0x3Fu;
    __asm__ volatile("ldmxcsr %0" : : "m"(settings.mxcsr));
    __asm__ volatile("fldcw %0" : : "m"(settings.x87));
}

} // namespace validate
