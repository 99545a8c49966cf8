// How fast the module is, each figure beside a floor measured in the same
// run:
//   - CalCompo's normal path per call, against the same work done inline:
//     one uncontended lock pair of the module's kind, the language store,
//     the checked reads, the arithmetic and the writes; and against that
//     work behind a call of CalCompo's shape (22 arguments, through a
//     function pointer), which is what any exported call costs;
//   - InitParCompo per capacitor, against its 20 StrVixToFloat calls;
//   - CtlValCompo per call with a typical list;
//   - PrintCompo's line 0 against GetCompo at the same capacity and
//     language (PrintCompo builds its listing from GetCompo's text);
//   - StrVixToFloat against std::from_chars on the same numbers, and
//     StrToStrVix (which reads and writes) against std::from_chars
//     followed by std::to_chars;
//   - CalCompo from 1, 2, 4 and 8 threads on their own elements, total
//     throughput, against both floors run the same way with one shared
//     lock of the same kind. The module-wide lock serialises these calls
//     by design; what counts is that the module adds no contention of its
//     own.
// After the benchmarks a summary prints the ratios and whether each
// target is met.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dovrel/dovrel.h"
#include "hostkit/host_array.h"
#include "hostkit/session.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

extern "C" DOVREL_API double DOVREL_CALL StrVixToFloat(const dovrel_char *text);
extern "C" DOVREL_API uint8_t DOVREL_CALL StrToStrVix(dovrel_char *text, int32_t max_length);

namespace {

// ------------------------------------------------------------ the host

using hostkit::HostArray;

// The host's registration, without a window: the host kit's session of
// the module and the value-conversion library beside the program (already
// loaded, as the program links them).
void register_module()
{
    static hostkit::Session session(hostkit::SessionOptions::unregistered());
    session.register_host(9);
}

dovrel_component capacitor(uint16_t variant)
{
    dovrel_component record;
    std::memset(&record, 0, sizeof record);
    record.CompoVariant = variant;
    record.CompoNumber = 1;
    const std::u16string slots[] = {u"10µ", u"50", u"E24", u"50"};
    for (size_t k = 0; k < std::size(slots); ++k)
        std::copy(slots[k].begin(), slots[k].end(), record.ParamTexts[k]);
    return record;
}

// A polarized capacitor's element and the arrays of its solver steps.
struct StepHost {
    HostArray<dovrel_component> components{1, capacitor(DOVREL_VARIANT_POLARIZED)};
    HostArray<dovrel_element> elements{1, dovrel_element{}};
    HostArray<double> voltages{8, 5.0}, previous{8, 4.0}, currents{8, 0.0}, saved{8, 0.0};
    HostArray<double> settings{20, 0.0};
    double result = 0;
    uint16_t status = 0;
    char16_t messages[256] = {};

    StepHost()
    {
        elements[0].ElemKind = DOVREL_KIND_POLARIZED;
        elements[0].ElemValues[0] = 1e-5;
        elements[0].ElemValues[1] = 0.0;
    }
    uint8_t step(double h)
    {
        return CalCompo(DOVREL_MODE_TRANSIENT, components.variable(), elements.variable(), 9, 0, 0,
                        currents.variable(), saved.variable(), &result, voltages.variable(), 3,
                        previous.variable(), 0, 0, 0, h, 0, messages, 255, 0, &status,
                        settings.variable());
    }
};

// --------------------------------------------------------------- floor

// A lock of the module's kind: a recursive pthread mutex natively, on
// Windows a critical section with the module's spin count, or, for
// comparison, without one. On a cache line of its own, as the module's.
enum class Spin { as_module, none };
class alignas(64) FloorLock {
public:
    explicit FloorLock([[maybe_unused]] Spin spin = Spin::as_module)
    {
#ifdef _WIN32
        if (spin == Spin::none) InitializeCriticalSection(&section_);
        else InitializeCriticalSectionAndSpinCount(&section_, 4000);
#else
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&mutex_, &attributes);
        pthread_mutexattr_destroy(&attributes);
#endif
    }
    ~FloorLock()
    {
#ifdef _WIN32
        DeleteCriticalSection(&section_);
#else
        pthread_mutex_destroy(&mutex_);
#endif
    }
    void enter()
    {
#ifdef _WIN32
        EnterCriticalSection(&section_);
#else
        pthread_mutex_lock(&mutex_);
#endif
    }
    void leave()
    {
#ifdef _WIN32
        LeaveCriticalSection(&section_);
#else
        pthread_mutex_unlock(&mutex_);
#endif
    }

private:
#ifdef _WIN32
    CRITICAL_SECTION section_;
#else
    pthread_mutex_t mutex_;
#endif
};

// The language code, on a line of its own as the module keeps it.
struct alignas(64) FloorState {
    std::atomic<uint16_t> language{0};
};
FloorState floor_state;

[[noreturn]] [[gnu::noinline]] void floor_failure() { std::abort(); }

template <class T>
T *floor_element(T *const *variable, int64_t index)
{
    if (variable == nullptr || *variable == nullptr) floor_failure();
    int64_t count;
    std::memcpy(&count, reinterpret_cast<const unsigned char *>(*variable) - 8, sizeof count);
    if (index < 0 || index >= count) floor_failure();
    return *variable + index;
}

// CalCompo's mode 2: the same reads, checks and writes in the same order.
inline uint8_t floor_work(FloorLock &lock, dovrel_element *const *elements, int32_t element_index,
                          double **currents, double **saved, double *result, double **voltages,
                          int32_t index, double **previous, double h, double **settings)
{
    lock.enter();
    floor_state.language.store(9, std::memory_order_relaxed);
    const dovrel_element *element = floor_element(elements, element_index);
    uint16_t kind;
    std::memcpy(&kind, reinterpret_cast<const unsigned char *>(element) + 4, sizeof kind);
    if (kind != 1) floor_failure();
    double current;
    if (*floor_element(settings, 19) == 2.0) {
        current = *floor_element(voltages, index) / 1e15;
    } else {
        const double v = *floor_element(voltages, index);
        const double vp = *floor_element(previous, index);
        double c;
        std::memcpy(&c, reinterpret_cast<const unsigned char *>(element) + 72, sizeof c);
        current = (c * (v - vp)) / h;
    }
    *result = current;
    *floor_element(currents, index) = current;
    *floor_element(saved, index) = *floor_element(voltages, index);
    lock.leave();
    return 0;
}

// The floor inline, on the host's arrays, element 0, value index 3.
inline uint8_t floor_step(FloorLock &lock, StepHost &host, double h)
{
    return floor_work(lock, host.elements.variable(), 0, host.currents.variable(),
                      host.saved.variable(), &host.result, host.voltages.variable(), 3,
                      host.previous.variable(), h, host.settings.variable());
}

// The floor behind a call of CalCompo's shape (its 22 arguments, its
// calling convention, through a function pointer as a host calls an
// export): what an exported call costs before the module does anything of
// its own. One lock for all threads.
FloorLock called_floor_lock;

[[gnu::noinline]] uint8_t DOVREL_CALL called_floor(
    uint16_t, dovrel_component **, dovrel_element **elements, uint16_t, uint64_t,
    int32_t element_index, double **currents, double **saved, double *result, double **voltages,
    int32_t value_index, double **previous, uint64_t, uint64_t, uint64_t, double step_length,
    uint64_t, dovrel_char *, int32_t, uint64_t, uint16_t *, double **settings)
{
    return floor_work(called_floor_lock, elements, element_index, currents, saved, result,
                      voltages, value_index, previous, step_length, settings);
}

dovrel_CalCompo_type *volatile called_floor_pointer = called_floor;

uint8_t floor_call(StepHost &host, double h)
{
    return called_floor_pointer(DOVREL_MODE_TRANSIENT, host.components.variable(),
                                host.elements.variable(), 9, 0, 0, host.currents.variable(),
                                host.saved.variable(), &host.result, host.voltages.variable(), 3,
                                host.previous.variable(), 0, 0, 0, h, 0, host.messages, 255, 0,
                                &host.status, host.settings.variable());
}

// --------------------------------------------------------- benchmarks

double step_length = 1e-3; // not a constant, so that the division stays

void CalCompo_module(benchmark::State &state)
{
    StepHost host;
    for (auto _ : state) benchmark::DoNotOptimize(host.step(step_length));
    if (host.result != 0.01) state.SkipWithError("CalCompo gave a wrong current");
}

void CalCompo_floor(benchmark::State &state)
{
    static FloorLock lock;
    StepHost host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_step(lock, host, step_length));
        benchmark::ClobberMemory();
    }
}

void CalCompo_called_floor(benchmark::State &state)
{
    StepHost host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_call(host, step_length));
        benchmark::ClobberMemory();
    }
}

// Own elements per thread; one module-wide lock, or one shared floor lock.
void CalCompo_threads_module(benchmark::State &state)
{
    StepHost host;
    for (auto _ : state) benchmark::DoNotOptimize(host.step(step_length));
    state.SetItemsProcessed(state.iterations());
}

template <Spin LockSpin>
void CalCompo_threads_floor(benchmark::State &state)
{
    static FloorLock lock(LockSpin);
    StepHost host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_step(lock, host, step_length));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void CalCompo_threads_called_floor(benchmark::State &state)
{
    StepHost host;
    for (auto _ : state) {
        benchmark::DoNotOptimize(floor_call(host, step_length));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

void InitParCompo_module(benchmark::State &state)
{
    HostArray<dovrel_component> components(1, capacitor(DOVREL_VARIANT_POLARIZED));
    HostArray<dovrel_element> elements(1, dovrel_element{});
    uint16_t index = 0, counter = 0;
    for (auto _ : state) {
        counter = 0;
        benchmark::DoNotOptimize(InitParCompo(0, 0, &index, components.variable(),
                                              elements.variable(), 0, &counter, 0, 9, nullptr,
                                              0));
    }
    if (elements[0].ElemKind != DOVREL_KIND_POLARIZED)
        state.SkipWithError("InitParCompo built no element");
}

void InitParCompo_floor(benchmark::State &state)
{
    const dovrel_component record = capacitor(DOVREL_VARIANT_POLARIZED);
    // The slots as terminated texts, once.
    char16_t slots[DOVREL_PARAM_SLOTS][DOVREL_PARAM_SLOT_UNITS + 1] = {};
    for (size_t k = 0; k < DOVREL_PARAM_SLOTS; ++k)
        for (size_t i = 0; i < DOVREL_PARAM_SLOT_UNITS && record.ParamTexts[k][i] != 0; ++i)
            slots[k][i] = record.ParamTexts[k][i];
    for (auto _ : state)
        for (const auto &slot : slots) benchmark::DoNotOptimize(StrVixToFloat(slot));
}

void CtlValCompo_typical(benchmark::State &state)
{
    const std::u16string typical = u"4.7µ;25;E12;";
    char16_t list[32];
    for (auto _ : state) {
        std::copy(typical.begin(), typical.end() + 1, list);
        CtlValCompo(list, 31, DOVREL_VARIANT_POLARIZED, 9);
        benchmark::DoNotOptimize(list);
    }
    if (std::u16string(list) != u"4.7µ;25;E12;") state.SkipWithError("unexpected list");
}

// One line of the listing and the catalogue text that it comes from, both
// into a buffer of the same capacity in English.
constexpr int32_t listing_capacity = 100;

void PrintCompo_line0(benchmark::State &state)
{
    char16_t line[listing_capacity + 1];
    double first = 0, second = 0;
    uint8_t end = 0;
    for (auto _ : state) {
        PrintCompo(0, line, listing_capacity, 0, 9, 0, &first, &second, &end);
        benchmark::DoNotOptimize(line);
    }
    if (std::u16string(line) != u"Components Dovrel: Capacitors:")
        state.SkipWithError("unexpected line 0");
}

void GetCompo_same_capacity(benchmark::State &state)
{
    char16_t text[listing_capacity + 1];
    for (auto _ : state) {
        GetCompo(text, listing_capacity, 9, 0);
        benchmark::DoNotOptimize(text);
    }
}

// The numbers of the conversion benchmarks: each as the library writes it
// and as plain decimal text.
struct Number {
    std::u16string engineering;
    std::string plain;
};
const std::vector<Number> &numbers()
{
    static const std::vector<Number> all = {
        {u"10µ", "10e-6"},     {u"4.7µ", "4.7e-6"},   {u"220n", "220e-9"}, {u"1.5k", "1.5e3"},
        {u"0", "0"},           {u"33p", "33e-12"},    {u"2.2m", "2.2e-3"}, {u"100", "100"},
        {u"47µ", "47e-6"},     {u"6.8n", "6.8e-9"},   {u"1M", "1e6"},      {u"330µ", "330e-6"},
        {u"12", "12"},         {u"500m", "500e-3"},   {u"9.09µ", "9.09e-6"}, {u"63.5", "63.5"},
    };
    return all;
}

void StrVixToFloat_module(benchmark::State &state)
{
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(StrVixToFloat(numbers()[i].engineering.c_str()));
        i = (i + 1) % numbers().size();
    }
}

void StrVixToFloat_from_chars(benchmark::State &state)
{
    size_t i = 0;
    for (auto _ : state) {
        const std::string &text = numbers()[i].plain;
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(value);
        i = (i + 1) % numbers().size();
    }
}

void StrToStrVix_module(benchmark::State &state)
{
    char16_t buffer[64];
    size_t i = 0;
    for (auto _ : state) {
        const std::u16string &text = numbers()[i].engineering;
        std::copy(text.begin(), text.end() + 1, buffer);
        benchmark::DoNotOptimize(StrToStrVix(buffer, 5000));
        benchmark::DoNotOptimize(buffer);
        i = (i + 1) % numbers().size();
    }
}

void StrToStrVix_from_chars_to_chars(benchmark::State &state)
{
    char buffer[64];
    size_t i = 0;
    for (auto _ : state) {
        const std::string &text = numbers()[i].plain;
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        benchmark::DoNotOptimize(std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
        benchmark::DoNotOptimize(buffer);
        i = (i + 1) % numbers().size();
    }
}

// ------------------------------------------------------------ summary

// Forwards every run to the console (without colours, so that the output
// can be kept in a file) and keeps its figures for the summary: real time
// per iteration in nanoseconds, and items per second. With repetitions
// the median counts.
class Collector : public benchmark::ConsoleReporter {
public:
    Collector() : benchmark::ConsoleReporter(OO_Tabular) {}

    struct Figure {
        double nanoseconds;
        double items_per_second;
        bool median;
    };
    void ReportRuns(const std::vector<Run> &runs) override
    {
        benchmark::ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || (run.run_type != Run::RT_Iteration && !median)) continue;
            Figure &figure = figures[run.run_name.str()];
            if (figure.median && !median) continue;
            const auto items = run.counters.find("items_per_second");
            figure = {run.GetAdjustedRealTime(),
                      items != run.counters.end() ? static_cast<double>(items->second) : 0.0,
                      median};
        }
    }
    std::map<std::string, Figure> figures;
};

void summary(const Collector &collector)
{
    const auto time = [&](const std::string &name) {
        const auto found = collector.figures.find(name);
        return found == collector.figures.end() ? NAN : found->second.nanoseconds;
    };
    const auto rate = [&](const std::string &name) {
        const auto found = collector.figures.find(name);
        return found == collector.figures.end() ? NAN : found->second.items_per_second;
    };
    std::printf("\nSummary (ratios from this run)\n");
    const auto line = [](const char *what, double ratio, const char *target, bool met) {
        std::printf("  %-52s %6.2f  target %-7s %s\n", what, ratio, target,
                    std::isnan(ratio) ? "not run" : met ? "met" : "MISSED");
    };
    const double calcompo = time("CalCompo/module") / time("CalCompo/floor");
    line("CalCompo per call / inline floor", calcompo, "<= 1.5", calcompo <= 1.5);
    std::printf("  %-52s %6.2f\n", "CalCompo per call / floor behind a call",
                time("CalCompo/module") / time("CalCompo/called_floor"));
    const double init = time("InitParCompo/module") / time("InitParCompo/20xStrVixToFloat");
    line("InitParCompo per capacitor / 20 StrVixToFloat", init, "<= 1.3", init <= 1.3);
    std::printf("  %-52s %6.0f ns\n", "CtlValCompo per call, typical list",
                time("CtlValCompo/typical"));
    const double listing = time("PrintCompo/line0") / time("GetCompo/same_capacity");
    line("PrintCompo line 0 / GetCompo, same capacity and language", listing, "<= 3",
         listing <= 3);
    const double to_float = time("StrVixToFloat/module") / time("StrVixToFloat/from_chars");
    line("StrVixToFloat / std::from_chars", to_float, "<= 3", to_float <= 3);
    const double normalise =
        time("StrToStrVix/module") / time("StrToStrVix/from_chars+to_chars");
    line("StrToStrVix / std::from_chars + std::to_chars", normalise, "<= 3", normalise <= 3);
    for (const int threads : {1, 2, 4, 8}) {
        const std::string suffix = "/real_time/threads:" + std::to_string(threads);
        const double module = rate("CalCompoThreads/module" + suffix);
        const double floor = rate("CalCompoThreads/floor" + suffix);
        std::printf("  CalCompo from %d thread%s: module %6.2f M calls/s, floor %6.2f M calls/s",
                    threads, threads == 1 ? " " : "s", module / 1e6, floor / 1e6);
#ifdef _WIN32
        const double plain = rate("CalCompoThreads/floor_without_spin" + suffix);
        std::printf(", floor without spin count %6.2f M calls/s", plain / 1e6);
#endif
        const double called = rate("CalCompoThreads/called_floor" + suffix);
        std::printf(", behind a call %6.2f M calls/s\n", called / 1e6);
        if (threads == 8) {
            line("CalCompo at 8 threads, module / floor throughput", module / floor, ">= 0.8",
                 module / floor >= 0.8);
            std::printf("  %-52s %6.2f\n", "CalCompo at 8 threads, module / floor behind a call",
                        module / called);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    register_module();
    StepHost check;
    if (check.step(1e-3) != 0 || check.result != 0.01) {
        std::fprintf(stderr, "CalCompo does not work here: is unitconv beside the program?\n");
        return 1;
    }

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("CalCompo/module", CalCompo_module);
    RegisterBenchmark("CalCompo/floor", CalCompo_floor);
    RegisterBenchmark("CalCompo/called_floor", CalCompo_called_floor);
    RegisterBenchmark("InitParCompo/module", InitParCompo_module);
    RegisterBenchmark("InitParCompo/20xStrVixToFloat", InitParCompo_floor);
    RegisterBenchmark("CtlValCompo/typical", CtlValCompo_typical);
    RegisterBenchmark("PrintCompo/line0", PrintCompo_line0);
    RegisterBenchmark("GetCompo/same_capacity", GetCompo_same_capacity);
    RegisterBenchmark("StrVixToFloat/module", StrVixToFloat_module);
    RegisterBenchmark("StrVixToFloat/from_chars", StrVixToFloat_from_chars);
    RegisterBenchmark("StrToStrVix/module", StrToStrVix_module);
    RegisterBenchmark("StrToStrVix/from_chars+to_chars", StrToStrVix_from_chars_to_chars);
    for (const int threads : {1, 2, 4, 8}) {
        RegisterBenchmark("CalCompoThreads/module", CalCompo_threads_module)
            ->Threads(threads)
            ->UseRealTime();
        RegisterBenchmark("CalCompoThreads/floor", CalCompo_threads_floor<Spin::as_module>)
            ->Threads(threads)
            ->UseRealTime();
        RegisterBenchmark("CalCompoThreads/called_floor", CalCompo_threads_called_floor)
            ->Threads(threads)
            ->UseRealTime();
#ifdef _WIN32
        RegisterBenchmark("CalCompoThreads/floor_without_spin", CalCompo_threads_floor<Spin::none>)
            ->Threads(threads)
            ->UseRealTime();
#endif
    }

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    summary(collector);
    return 0;
}
