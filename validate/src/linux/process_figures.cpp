// The process figures as Linux gives them, in /proc/self.
#include "../process_figures.h"

#include <dirent.h>

#include <fstream>
#include <string>

namespace validate {

ProcessFigures process_figures()
{
    // Each figure keeps its 0 when its /proc source cannot be opened or lacks the entry.
    ProcessFigures figures{0, 0};
    if (DIR *fds = opendir("/proc/self/fd")) {
        // With descriptors 0, 1 and 2 open the loop counts 4, the listing's own included.
        while (const dirent *entry = readdir(fds))
            if (entry->d_name[0] != '.') ++figures.handles;
        closedir(fds);
        --figures.handles; // the descriptor of the listing itself
    }
    std::ifstream status("/proc/self/status");
    // The figure is in kB and stoll stops at the unit: "RssAnon: 1234 kB" gives 1234 * 1024 =
    // 1263616 bytes.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("RssAnon:", 0) == 0) figures.private_bytes = std::stoll(line.substr(8)) * 1024;
    return figures;
}

int64_t thread_count()
{
    int64_t count = 0;
    if (DIR *tasks = opendir("/proc/self/task")) {
        while (const dirent *entry = readdir(tasks))
            if (entry->d_name[0] != '.') ++count;
        closedir(tasks);
    }
    return count;
}

} // namespace validate
