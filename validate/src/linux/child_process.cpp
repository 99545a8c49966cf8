// The validator's child processes on Linux: started by posix_spawn, and
// what they leave behind found through Linux's subreaper and /proc.
#include "../child_process.h"

#include "../process_figures.h"
#include "hostkit/library.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char **environ;

namespace validate {

namespace {

// The child's standard output and error, and its result channel (fd 3).
constexpr int result_fd = 3;
// What the result channel may carry: a check's record, or the module's
// description for the HTML report.
constexpr size_t record_limit = 4 * 1024 * 1024;

struct Pipe {
    int read = -1, write = -1;
    Pipe()
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
        }
    }
    ~Pipe()
    {
        close_read();
        close_write();
    }
    void close_read()
    {
        if (read >= 0) close(read);
        read = -1;
    }
    void close_write()
    {
        if (write >= 0) close(write);
        write = -1;
    }
};

// Reads what is there without waiting; false at the end of the pipe.
bool drain(Pipe &pipe, std::string &kept, size_t limit, uint64_t *total)
{
    char chunk[65536];
    for (;;) {
        const ssize_t got = read(pipe.read, chunk, sizeof chunk);
        if (got > 0) {
            const auto size = static_cast<size_t>(got);
            if (total != nullptr) *total += size;
            if (kept.size() < limit) kept.append(chunk, std::min(size, limit - kept.size()));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && errno == EAGAIN) return true;
        pipe.close_read();
        return false;
    }
}

// The processes whose parent is this one, from /proc.
std::vector<pid_t> own_children()
{
    std::vector<pid_t> children;
    const pid_t self = getpid();
    DIR *proc = opendir("/proc");
    if (proc == nullptr) return children;
    while (const dirent *entry = readdir(proc)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0') continue;
        char path[64], text[512];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        FILE *file = std::fopen(path, "r");
        if (file == nullptr) continue;
        const size_t length = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        text[length] = '\0';
        // "pid (name) state ppid ...": the name may hold anything but the
        // last ")".
        const char *after_name = std::strrchr(text, ')');
        char state = 0;
        long parent = 0;
        if (after_name != nullptr && std::sscanf(after_name + 1, " %c %ld", &state, &parent) == 2 &&
            parent == self)
            children.push_back(static_cast<pid_t>(pid));
    }
    closedir(proc);
    return children;
}

// A sanitizer's run-time starts a symbolizer to print its reports; in a
// sanitizer build that process is the validator's, not the module's.
bool sanitizer_helper(pid_t pid)
{
    if (memory_figures_meaningful()) return false;
    char path[64], name[64] = {};
    std::snprintf(path, sizeof path, "/proc/%d/comm", static_cast<int>(pid));
    if (FILE *file = std::fopen(path, "r")) {
        if (std::fgets(name, sizeof name, file) == nullptr) name[0] = '\0';
        std::fclose(file);
    }
    return std::strstr(name, "symbolizer") != nullptr || std::strncmp(name, "addr2line", 9) == 0;
}

// Ends every process that the child left behind: as the subreaper, this
// process inherits each one whose parent has ended, so ending and reaping
// its own children until none is left ends them all. Returns how many
// there were.
int end_strays()
{
    int strays = 0;
    for (int round = 0; round < 1000; ++round) {
        const std::vector<pid_t> children = own_children();
        if (children.empty()) break;
        std::vector<bool> helpers;
        for (const pid_t child : children) helpers.push_back(sanitizer_helper(child));
        for (const pid_t child : children) kill(child, SIGKILL);
        for (size_t i = 0; i < children.size(); ++i)
            if (waitpid(children[i], nullptr, 0) == children[i] && !helpers[i]) ++strays;
    }
    return strays;
}

} // namespace

ChildEnd run_self(const ChildRun &run)
{
    // Once: what the module's processes leave behind becomes ours.
    static const bool subreaper = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)subreaper;
    std::vector<std::string> words{hostkit::program_path()};
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    ChildEnd end;
    Pipe token, result, output;
    if (token.read < 0 || result.read < 0 || output.read < 0) {
        end.how = "could not be started (no pipe)";
        return end;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, token.read, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write, 1);
    posix_spawn_file_actions_adddup2(&actions, output.write, 2);
    posix_spawn_file_actions_adddup2(&actions, result.write, result_fd);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, words[0].c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    token.close_read();
    result.close_write();
    output.close_write();
    if (spawned != 0) {
        end.how = "could not be started";
        return end;
    }
    const std::string handover = run.token + " " + std::to_string(result_fd) + "\n";
    (void)!write(token.write, handover.data(), handover.size());
    token.close_write();
    fcntl(result.read, F_SETFL, O_NONBLOCK);
    fcntl(output.read, F_SETFL, O_NONBLOCK);
    const auto drain_both = [&] {
        if (result.read >= 0) drain(result, end.record, record_limit, nullptr);
        if (output.read >= 0) drain(output, end.output, output_kept, &end.output_bytes);
    };

    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(run.timeout_seconds));
    CallWatch watch(run.trace, run.call_timeout_seconds, run.call_timeout_after_hang_seconds, run.hung_exports);
    int status = 0;
    for (;;) {
        drain_both();
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        const bool hung = watch.hung();
        if (hung || std::chrono::steady_clock::now() >= deadline) {
            killpg(pid, SIGKILL);
            waitpid(pid, &status, 0);
            end.stray_processes = end_strays();
            end.timed_out = true;
            end.call_hung = hung;
            end.call_seconds = watch.applied_seconds();
            end.how = "did not finish in time";
            return end;
        }
        // Wakes for output at once, and looks at the child every 20 ms.
        pollfd ready[2] = {{result.read, POLLIN, 0}, {output.read, POLLIN, 0}};
        poll(ready, 2, 20);
    }
    // Whatever the module started ends with the child, in its group or
    // not; then the pipes have no writer left and reach their end.
    killpg(pid, SIGKILL);
    end.stray_processes = end_strays();
    fcntl(result.read, F_SETFL, 0);
    fcntl(output.read, F_SETFL, 0);
    while (result.read >= 0 && drain(result, end.record, record_limit, nullptr)) {
    }
    while (output.read >= 0 && drain(output, end.output, output_kept, &end.output_bytes)) {
    }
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

void prepare_child() {}

bool take_result_channel(ResultChannel &channel)
{
    std::string line;
    char c = 0;
    while (line.size() < 200 && read(0, &c, 1) == 1 && c != '\n') line += c;
    const int null = open("/dev/null", O_RDONLY);
    if (null >= 0) {
        dup2(null, 0);
        close(null);
    }
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    channel.token = line.substr(0, space);
    const int fd = std::atoi(line.c_str() + space + 1);
    if (fd <= 2) return false;
    // Moved out of the way of the numbers a module might guess, and not
    // inherited by what it starts.
    channel.handle = fcntl(fd, F_DUPFD_CLOEXEC, 100);
    close(fd);
    return channel.handle >= 0;
}

void send_result(const ResultChannel &channel, const std::string &text)
{
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(static_cast<int>(channel.handle), text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<size_t>(wrote);
    }
}

} // namespace validate
