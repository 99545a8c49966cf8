/*
 * Runs the validator's own program again as a child through plain POSIX calls and watches it until
 * it ends, hangs in one call or passes its deadline. The child leads a process group of its own,
 * so one signal ends it together with whatever stayed in that group. Its output goes to a file or
 * is dropped, and the parent learns of its end from the wait status alone.
 */
#include "../child_process.h"

#include "hostkit/library.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstring>
#include <thread>

extern char **environ;

namespace validate {

namespace {
// What the module may print in one child; past it, writes fail.
constexpr rlim_t output_limit = 64 * 1024;
} // namespace

ChildEnd run_self(const ChildRun &run)
{
    // The argument pointers refer into these strings, so the list must not change once they are
    // taken.
    std::vector<std::string> words{hostkit::program_path()};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ChildEnd end;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = run.output_path.empty() ? "/dev/null" : run.output_path;
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Must follow the opening of descriptor 1; done earlier, it would send errors to the
    // validator's own output.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, words[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns the error number itself, and there is no child to wait for.
    if (spawned != 0) {
        end.how = "could not be started";
        return end;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(run.timeout_seconds));
    CallWatch watch(run.trace, run.call_timeout_seconds, run.call_timeout_after_hang_seconds, run.hung_exports);
    int status = 0;
    // The pause grows 1, 2, 4, 8, 16, then stays at 20 ms, so short checks are noticed quickly and
    // long ones cost little.
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(20))) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const bool hung = watch.hung();
        if (hung || std::chrono::steady_clock::now() >= deadline) {
            // The group is killed first, so the blocking wait that reaps the child soon returns.
            killpg(pid, SIGKILL);
            waitpid(pid, &status, 0);
            end.timed_out = true;
            end.call_hung = hung;
            end.call_seconds = watch.applied_seconds();
            end.how = "did not finish in time";
            return end;
        }
        std::this_thread::sleep_for(pause);
    }
    // Whatever the module started in the child's group ends with it.
    killpg(pid, SIGKILL);
    if (WIFEXITED(status)) {
        end.exited = true;
        end.exit_code = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        end.how = "crashed (signal " + std::to_string(WTERMSIG(status)) + ", " +
                  strsignal(WTERMSIG(status)) + ")";
    }
    return end;
}

void watch_hardware_faults() {}
uint32_t hardware_fault() { return 0; }

void prepare_child(const std::string &)
{
    // Passing the size limit raises SIGXFSZ, which by default ends the process; ignored, it leaves
    // the write to fail with an error.
    signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limits are equal, so an unprivileged module cannot raise its own. The limit
    // holds for every file the child writes.
    const rlimit limit{output_limit, output_limit};
    setrlimit(RLIMIT_FSIZE, &limit);
}

} // namespace validate
