// CalCompo's normal path allocates nothing, and PrintCompo no more than its
// texts need; an allocation of the module's own that fails is the module's
// failure. This program replaces the global operator new and delete to
// count (or fail) the allocations made anywhere in the process, the module
// included, so it runs apart from the others.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dovrel/dovrel.h"
#include "support/host_fixture.h"
#include "support/step_call.h"

namespace {
std::atomic<long> allocations{0};
std::atomic<long> allocated_bytes{0};
// The next allocation fails when set.
std::atomic<bool> fail_next{false};
}

#define COUNTING_API __attribute__((visibility("default")))

// The replacements below pair malloc with free themselves; GCC sees only
// that a new-expression's memory reaches free.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

COUNTING_API void *operator new(std::size_t size)
{
    ++allocations;
    allocated_bytes += static_cast<long>(size);
    if (fail_next.exchange(false)) throw std::bad_alloc();
    if (void *p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
COUNTING_API void *operator new[](std::size_t size) { return operator new(size); }
COUNTING_API void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    ++allocations;
    allocated_bytes += static_cast<long>(size);
    return std::malloc(size == 0 ? 1 : size);
}
COUNTING_API void *operator new[](std::size_t size, const std::nothrow_t &tag) noexcept
{
    return operator new(size, tag);
}
COUNTING_API void operator delete(void *p) noexcept { std::free(p); }
COUNTING_API void operator delete[](void *p) noexcept { std::free(p); }
COUNTING_API void operator delete(void *p, std::size_t) noexcept { std::free(p); }
COUNTING_API void operator delete[](void *p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace dovrel::test;

TEST(StepAllocation, NormalPathAllocatesNothing)
{
    ErrorWindow window;
    register_host(window);

    dovrel_component component = make_component(DOVREL_VARIANT_POLARIZED);
    std::memset(component.NamePrefix, 0, sizeof component.NamePrefix);
    component.NamePrefix[0] = u'C';
    component.CompoNumber = 1;
    HostArray<dovrel_component> components(1, component);
    dovrel_element element{};
    element.ElemKind = DOVREL_KIND_POLARIZED;
    element.ElemValues[0] = 1e-5;
    element.ElemValues[1] = 50.0;
    HostArray<dovrel_element> elements(1, element);
    HostArray<double> currents(1), saved(1), voltages(1), previous(1), settings(20);
    double step_result = 0;
    uint16_t status = 0;
    char16_t messages[200] = {};

    auto step = [&](uint16_t mode, double v) {
        voltages[0] = v;
        StepCall{.mode = mode,
                 .components = components.variable(),
                 .elements = elements.variable(),
                 .currents = currents.variable(),
                 .saved_voltages = saved.variable(),
                 .step_result = &step_result,
                 .voltages = voltages.variable(),
                 .previous_voltages = previous.variable(),
                 .step_length = 1e-5,
                 .messages = messages,
                 .message_capacity = 199,
                 .status = &status,
                 .settings = settings.variable()}();
        previous[0] = v;
    };

    const long before = allocations.load();
    for (int i = 0; i < 3000; ++i) {
        const double v = 49.0 * i / 3000.0; // charging, below the limit
        step(static_cast<uint16_t>(1 + i % 6), v);
        step(DOVREL_MODE_CHECKING, v);
    }
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(messages[0], u'\0');

    // The counter does see the module's allocations: a destruction text is
    // built on the heap.
    const long at_destruction = allocations.load();
    step(DOVREL_MODE_CHECKING, 63.5);
    EXPECT_GT(allocations.load() - at_destruction, 0);
    EXPECT_NE(messages[0], u'\0');
}

TEST(ListingAllocation, EachLineAllocatesNoMoreThanItsTexts)
{
    // The catalogue text has at most 52 characters and the identity line
    // 53: a few hundred bytes cover every line's temporaries.
    char16_t line[400];
    double first = 0, second = 0;
    uint8_t end = 0;
    for (int32_t k = 0; k <= 5; ++k)
        for (uint16_t language : {DOVREL_LANGUAGE_ENGLISH, DOVREL_LANGUAGE_FRENCH, DOVREL_LANGUAGE_JAPANESE}) {
            const long before = allocated_bytes.load();
            PrintCompo(0, line, 399, k, language, 0, &first, &second, &end);
            EXPECT_LE(allocated_bytes.load() - before, 512) << "line " << k << " language "
                                                            << language;
        }
}

// The module's own allocation failing (PrintCompo's line of the listing)
// is its failure DOVREL_FAILURE_NO_MEMORY, after the lock is released; the
// host's std::bad_alloc from its callback is not (boundary_test.cpp).
TEST(ListingAllocation, FailedAllocationIsTheModulesFailure)
{
    char16_t line[400];
    double first = 0, second = 0;
    uint8_t end = 0;
    EXPECT_EQ(failure_of([&] {
                  fail_next = true;
                  PrintCompo(0, line, 399, 1, DOVREL_LANGUAGE_ENGLISH, 0, &first, &second, &end);
              }),
              DOVREL_FAILURE_NO_MEMORY);
    fail_next = false;
    EXPECT_TRUE(lock_is_free());
    EXPECT_EQ(PrintCompo(0, line, 399, 1, DOVREL_LANGUAGE_ENGLISH, 0, &first, &second, &end), 0);
}

} // namespace
