// The floating-point environment of the calling thread: its rounding mode,
// its exception masks and its sticky exception flags, in the SSE unit and
// in the x87 unit (the C library's mathematics uses the latter on some
// platforms). A host may leave any of them set; a VCL application unmasks
// invalid operation, division by zero and overflow. The module's results
// must not depend on them, so the exports work under the defaults and give
// the caller's environment back exactly as it was, flags included.
#pragma once

#include <cstdint>

#if !defined(__x86_64__)
#include <cfenv>
#endif

namespace dovrel::platform {

#if defined(__x86_64__)

// The platform's start-up settings: round to nearest, every exception
// masked; the x87 unit with double precision on Windows, extended
// elsewhere.
inline constexpr uint32_t default_mxcsr = 0x1F80;
#ifdef _WIN32
inline constexpr uint16_t default_x87_control = 0x027F;
#else
inline constexpr uint16_t default_x87_control = 0x037F;
#endif

// The six exception flags of the x87 status word and of the SSE
// control/status word.
inline constexpr uint16_t x87_flags = 0x003F;
inline constexpr uint32_t sse_flags = 0x003F;

class FloatEnvironment {
public:
    // The calling thread's environment now. Where it is the default one
    // already (the common case) the x87 status word is not read: the
    // switch then leaves the x87 unit alone.
    static FloatEnvironment current() noexcept
    {
        FloatEnvironment saved;
        __asm__ volatile("stmxcsr %0" : "=m"(saved.mxcsr_));
        __asm__ volatile("fnstcw %0" : "=m"(saved.x87_control_));
        saved.defaults_ = (saved.mxcsr_ & ~sse_flags) == default_mxcsr &&
                          saved.x87_control_ == default_x87_control;
        if (!saved.defaults_) __asm__ volatile("fnstsw %0" : "=am"(saved.x87_status_));
        return saved;
    }

    // Round to nearest with every exception masked, unless it is so
    // already. The x87 flags are left as they are: masked, they cannot
    // trap, and restore() puts back the caller's.
    void switch_to_defaults() const noexcept
    {
        if (defaults_) return;
        const uint32_t mxcsr = default_mxcsr;
        const uint16_t control = default_x87_control;
        __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
        __asm__ volatile("fldcw %0" : : "m"(control));
    }

    // Puts this environment back, the SSE flags as they were. Where the
    // x87 unit was switched, its flags too: one raised since, left set
    // under a control word that unmasks it, would trap at the host's next
    // x87 instruction.
    void restore() const noexcept
    {
        __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr_));
        if (defaults_) return;
        uint16_t status = 0;
        __asm__ volatile("fnstsw %0" : "=am"(status));
        if (((status ^ x87_status_) & x87_flags) == 0) {
            __asm__ volatile("fldcw %0" : : "m"(x87_control_));
            return;
        }
        // The flags differ: rewrite the whole x87 environment (28 bytes:
        // control word, status word, then the rest).
        uint16_t environment[14];
        __asm__ volatile("fnstenv %0" : "=m"(environment));
        environment[0] = x87_control_;
        environment[2] = static_cast<uint16_t>((environment[2] & ~x87_flags) |
                                               (x87_status_ & x87_flags));
        __asm__ volatile("fldenv %0" : : "m"(environment));
    }

    uint32_t mxcsr() const noexcept { return mxcsr_; }
    uint16_t x87_control() const noexcept { return x87_control_; }
    // The x87 flags, known only where the x87 unit is switched.
    bool x87_switched() const noexcept { return !defaults_; }
    uint16_t x87_status() const noexcept { return x87_status_; }

private:
    uint32_t mxcsr_ = 0;
    uint16_t x87_control_ = 0;
    uint16_t x87_status_ = 0;
    bool defaults_ = false;
};

#else

class FloatEnvironment {
public:
    static FloatEnvironment current() noexcept
    {
        FloatEnvironment saved;
        std::fegetenv(&saved.environment_);
        return saved;
    }
    void switch_to_defaults() const noexcept { std::fesetenv(FE_DFL_ENV); }
    void restore() const noexcept { std::fesetenv(&environment_); }

private:
    std::fenv_t environment_{};
};

#endif

// Works under the default environment for the lifetime of the object and
// then gives the caller's back.
class DefaultFloatEnvironment {
public:
    DefaultFloatEnvironment() noexcept : saved_(FloatEnvironment::current())
    {
        saved_.switch_to_defaults();
    }
    ~DefaultFloatEnvironment() { saved_.restore(); }
    DefaultFloatEnvironment(const DefaultFloatEnvironment &) = delete;
    DefaultFloatEnvironment &operator=(const DefaultFloatEnvironment &) = delete;

private:
    FloatEnvironment saved_;
};

} // namespace dovrel::platform
