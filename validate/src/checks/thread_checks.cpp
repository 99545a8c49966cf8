// Threads: eight threads call every export for a bounded time; each
// outcome equals the single-thread outcome, reports never interleave, and
// nothing deadlocks; and threads calling in different languages at once
// each get the texts of their own.
#include <chrono>
#include <memory>

#include "hostkit/bitmap_pixels.h"
#include "operations.h"

namespace validate {
namespace {

// Runs module exports on several threads at once and compares each outcome with one recorded
// beforehand on a single thread. The checks share a pattern: register a window, build operations,
// record their expected outcomes, deal both out to lanes, then pass the lanes to run_concurrently
// and its result to require_sound. The consistency check also counts error reports, the language
// check gives threads different languages, and the lock-free check takes one export at a time with
// varied inputs. Expected outcomes must be recorded before the lanes start, and the window must
// outlive any thread that failed to finish.
constexpr size_t thread_count = 8;
constexpr std::chrono::duration<double> run_time{1.0};
// Extra time after the run time before a thread counts as unfinished. The message in require_sound
// spells out the 30 s as text, so the two change together.
constexpr std::chrono::duration<double> grace{30.0};

// The window of a concurrent run, on its own pumping thread as a host's
// window thread is. It is not destroyed while a thread may still be in the
// module, which could report to it.
struct RunWindow {
    std::unique_ptr<hostkit::ErrorWindow> window =
        std::make_unique<hostkit::ErrorWindow>(hostkit::ErrorWindow::Pump::own_thread);
    ~RunWindow()
    {
        // Releasing the pointer leaks the window on purpose, so that a stuck thread can still
        // report to it. The destructor body runs before the members are destroyed, which is why
        // this is early enough.
        if (keep) (void)window.release();
    }
    bool keep = false;
};

// Ends the check with what went wrong in a concurrent run.
void require_sound(const hostkit::ConcurrentRun &run, RunWindow &holder, const std::string &mismatch)
{
    // Set before the first require: a failed one ends the check, and the holder's destructor then
    // reads this flag.
    holder.keep = run.unfinished != 0;
    require(run.unfinished == 0, std::to_string(run.unfinished) +
                                     " threads did not finish 30 s after their time: a deadlock");
    require(run.mismatches == 0, std::to_string(run.mismatches) + " results " + mismatch + ", first " +
                                     run.first_mismatch);
    // Without this, a run in which no thread got as far as a call would pass with zero mismatches.
    require(run.calls > 0, "no call was made");
}

// Takes the single-thread outcomes twice, to prove them repeatable, then gives all lanes the same
// operations and outcomes. Finally it compares the number of reports that arrived with the number
// the calls made should have caused.
void check_consistency(Context &context)
{
    RunWindow holder;
    hostkit::ErrorWindow &window = *holder.window;
    window.set_keep_log(false);
    // One language for all threads (TypeCompoVisual and NumChgCompo
    // read the current one), not English, so that a mix-up shows.
    uint16_t language = DOVREL_LANGUAGE_ENGLISH;
    // Takes the first code that is neither 0 nor English. A module without one is run in English.
    for (const uint16_t code : module_languages(context))
        if (code != 0 && code != DOVREL_LANGUAGE_ENGLISH) {
            language = code;
            break;
        }
    context.register_host(window, language);
    const std::vector<Operation> ops = family_operations(context, window, language);
    const std::vector<std::string> expected = hostkit::outcomes(ops);
    // An operation that varies on one thread would look like a threading error later, so the
    // second pass names it here instead.
    const std::vector<std::string> again = hostkit::outcomes(ops);
    for (size_t i = 0; i < ops.size(); ++i)
        require(again[i] == expected[i], ops[i].name + " gives a different result each time");
    require(window.faults().empty(), faults_of(window));
    // Drops the reports of the two single-thread passes, which would otherwise be counted against
    // those due from the concurrent run.
    window.clear();

    std::vector<hostkit::Lane> lanes;
    // The lanes differ only in their start, which is 0, 7, 14 and so on up to 49, so that the
    // threads do not go through the operations in step.
    for (size_t t = 0; t < thread_count; ++t) lanes.push_back({ops, expected, t * 7});
    const hostkit::ConcurrentRun run = hostkit::run_concurrently(std::move(lanes), run_time, grace);
    require_sound(run, holder, "differ from the single-thread ones");
    require(window.faults().empty(), faults_of(window));
    long due = 0;
    // Adds up the counts over all report texts, as the comparison below is of totals.
    for (const auto &[text, count] : run.reports_due) due += count;
    require(hostkit::report_count(window) == due,
            std::to_string(hostkit::report_count(window)) + " reports arrived, " + std::to_string(due) +
                " were due");
}
RegisterCheck consistency_check(Area::threads, "consistency", check_consistency,
                                "8 threads calling every export for 1 s: results equal the single-thread results, no "
                                "interleaved report, no deadlock");

// Builds one set of operations for each language, keeps those whose outcome holds when the
// languages alternate, and deals the sets out to the threads in turn.
void check_languages(Context &context)
{
    RunWindow holder;
    hostkit::ErrorWindow &window = *holder.window;
    window.set_keep_log(false);
    std::vector<uint16_t> codes;
    // Takes at most four languages, so that with eight threads each language has at least two.
    for (const uint16_t code : module_languages(context))
        if (code != 0 && codes.size() < 4) codes.push_back(code);
    if (codes.size() < 2) throw CheckNotApplicable("the module has texts in one language only");
    context.register_host(window, codes.front());
    std::vector<hostkit::Lane> sets;
    for (const uint16_t code : codes) {
        hostkit::Lane set{family_operations(context, window, code), {}, 0};
        // Recorded one language after the other, so nothing switches language within a set. The
        // alternating pass below is compared with these outcomes.
        set.expected = hostkit::outcomes(set.ops);
        sets.push_back(std::move(set));
    }
    // Alternating on one thread: what differs reads the current
    // language (TypeCompoVisual, NumChgCompo) and is left out, and so
    // is what gives the same in every language.
    const size_t count = sets.front().ops.size();
    std::vector<bool> kept(count, true);
    for (size_t i = 0; i < count; ++i)
        for (hostkit::Lane &set : sets)
            kept[i] = kept[i] && set.ops.size() == count && set.ops[i].run() == set.expected[i];
    bool differ = false;
    for (size_t i = 0; i < count; ++i) differ = differ || (kept[i] && sets.front().expected[i] != sets.back().expected[i]);
    if (!differ) throw CheckNotApplicable("no call that names its language gives texts that differ by language");
    for (size_t s = 0; s < sets.size(); ++s) {
        hostkit::Lane &set = sets[s];
        std::vector<Operation> ops;
        std::vector<std::string> expected;
        // The same flags filter every set, and operations and outcomes are pushed together, so
        // index i of one still belongs to index i of the other.
        for (size_t i = 0; i < count; ++i)
            if (kept[i]) {
                ops.push_back(set.ops[i]);
                // The language goes into the name so that a reported mismatch tells which thread's
                // language was concerned.
                ops.back().name += " in language " + std::to_string(codes[s]);
                expected.push_back(set.expected[i]);
            }
        set.ops = std::move(ops);
        set.expected = std::move(expected);
    }
    std::vector<hostkit::Lane> lanes;
    for (size_t t = 0; t < thread_count; ++t) {
        // With three languages, threads 0, 3 and 6 share the first set. Their starts are 0, 9 and
        // 18, so they are apart within it.
        lanes.push_back(sets[t % sets.size()]);
        lanes.back().start = t * 3;
    }
    require_sound(hostkit::run_concurrently(std::move(lanes), run_time, grace), holder,
                  "were not in their thread's language");
}
RegisterCheck languages_check(Area::threads, "languages", check_languages,
                              "8 threads calling in different languages at once for 1 s: each thread's texts are in its "
                              "own language");

// The calls of one lock-free export on inputs of their own: threads that
// call it at once each with another input show a result that another
// thread's input made.
struct LockFree {
    std::string name;
    std::vector<Operation> ops;
};

// Component records of each variant with a few values in each item,
// checked, as they differ between a host's components.
std::vector<std::pair<std::string, dovrel_component>> varied_components(Context &context)
{
    static const std::u16string_view values[] = {u"1", u"2.2k", u"47n", u"0.5", u"75", u"E6"};
    std::vector<std::pair<std::string, dovrel_component>> all;
    const auto &variants = context.family().variants;
    for (size_t v = 0; v < variants.size(); ++v) {
        const size_t count = variants[v].parameters.size();
        // The round with k equal to count replaces no item and gives the plain defaults once.
        // Three parameters thus give 3 * 6 + 1 = 19 lists.
        for (size_t k = 0; k <= count; ++k)
            for (size_t n = 0; n < (k == count ? 1 : std::size(values)); ++n) {
                std::u16string list;
                for (size_t i = 0; i < count; ++i)
                    list += (i == k ? std::u16string(values[n]) : variants[v].parameters[i].default_value) + u";";
                list = checked_list(context, list, static_cast<int32_t>(v));
                // Goes up by one with each record and wraps after 64, staying within 0x20 to 0x5F,
                // so that neighbouring records differ in position too.
                const auto position = static_cast<uint8_t>(0x20 + all.size() % 0x40);
                all.emplace_back("variant " + std::to_string(v) + " " + quoted(list),
                                 component_of(static_cast<uint16_t>(v), list, position));
            }
    }
    return all;
}

// The operations hold the module's exports by reference, so these must outlive them. Component
// records are copied into each operation, because the vector they come from ends with this
// function.
std::vector<LockFree> lock_free_exports(Context &context)
{
    using hostkit::outcome_bytes;
    const hostkit::ModuleExports &m = context.module();
    const auto components = varied_components(context);
    std::vector<LockFree> all(6);
    all[0].name = "TypeCompoVisual";
    all[1].name = "PointCompo";
    for (const auto &[name, component] : components) {
        all[0].ops.push_back({"TypeCompoVisual of " + name, [&m, component = component] {
                                  // The same fill before each call makes the bytes that the export
                                  // leaves alone compare equal between runs.
                                  auto control = filled<dovrel_control>(0x55);
                                  const uint8_t result = m.TypeCompoVisual(&component, &control, 0);
                                  return outcome_bytes(control) + outcome_bytes(result);
                              }});
        all[1].ops.push_back({"PointCompo of " + name, [&m, component = component] {
                                  // PointCompo gets a copy to work on, so the captured record
                                  // stays the same input for each repetition.
                                  dovrel_component record = component;
                                  m.PointCompo(&record);
                                  return outcome_bytes(record);
                              }});
    }
    all[2].name = "ImagCompo";
    // Goes one index past the last variant, so the outcome for an index without a variant is
    // compared as well.
    for (int32_t index = 0; index <= static_cast<int32_t>(context.family().variants.size()); ++index)
        all[2].ops.push_back({"ImagCompo " + std::to_string(index), [&m, index] {
                                  dovrel_bitmap picture = nullptr;
                                  m.ImagCompo(index, &picture, 0);
                                  // The leading word keeps a null picture apart from one whose
                                  // pixels could not be decoded.
                                  std::string bytes = picture == nullptr ? "none" : "picture";
                                  if (const auto pixels = hostkit::decode_bitmap(picture))
                                      bytes += std::string(reinterpret_cast<const char *>(pixels->rgb.data()),
                                                           pixels->rgb.size() * 4);
                                  m.SupImage(&picture);
                                  return bytes;
                              }});
    all[3].name = "Identity";
    for (const uintptr_t capacity : {255u, 100u, 17u, 4u, 1u, 0u, 260u})
        all[3].ops.push_back({"Identity with the capacities " + std::to_string(capacity), [&m, capacity] {
                                  // All five buffers are compared whole, so they start zeroed to
                                  // give the untouched bytes a fixed value.
                                  unsigned char buffers[5][260] = {};
                                  m.Identity(buffers[0], capacity, buffers[1], capacity + 1, buffers[2], capacity,
                                             buffers[3], capacity + 2, buffers[4], capacity);
                                  return std::string(reinterpret_cast<const char *>(buffers), sizeof buffers);
                              }});
    all[4].name = "GetTypOp";
    all[4].ops.push_back({"GetTypOp", [&m] { return std::to_string(m.GetTypOp()); }});
    all[5].name = "RInCompo";
    // All four arguments come from n, for example 1, 2, ~1 and 3 for n = 1, so mixing the
    // arguments of two threads can show in the result.
    for (const uint64_t n : {0u, 1u, 7u, 0xFFFFu})
        all[5].ops.push_back({"RInCompo(" + std::to_string(n) + ", ...)",
                              [&m, n] { return std::to_string(m.RInCompo(n, n + 1, ~n, n * 3)); }});
    return all;
}

void check_lock_free(Context &context)
{
    RunWindow holder;
    context.register_host(*holder.window);
    for (LockFree &exported : lock_free_exports(context)) {
        const std::vector<std::string> expected = hostkit::outcomes(exported.ops);
        std::vector<hostkit::Lane> lanes;
        for (size_t t = 0; t < thread_count; ++t) {
            // Each thread starts at another input and steps through
            // them at another pace, so that the threads meet on
            // different inputs.
            hostkit::Lane lane{{}, {}, 0};
            const size_t count = exported.ops.size();
            for (size_t i = 0; i < count; ++i) {
                // With five inputs thread 1 takes 1, 4, 2, 0, 3, while thread 0 takes them in
                // order. An input may come up again within a lane, which does no harm, since
                // operation and outcome are taken at the same index. An export with one operation
                // has every thread repeat it.
                const size_t at = (t + i * (2 * t + 1)) % count;
                lane.ops.push_back(exported.ops[at]);
                lane.expected.push_back(expected[at]);
            }
            lanes.push_back(std::move(lane));
        }
        // Each export gets a run of its own, so a mismatch is put down to that export. The first
        // unsound run ends the check.
        require_sound(hostkit::run_concurrently(std::move(lanes), std::chrono::duration<double>(0.5), grace),
                      holder, "of " + exported.name + " differ from the single-thread ones");
    }
}
RegisterCheck lock_free_check(Area::threads, "lock-free", check_lock_free,
                              "8 threads calling each lock-free export at once, each on inputs of its own, for 0.5 s an "
                              "export: every result equals the one of the same call made alone");

} // namespace
} // namespace validate
