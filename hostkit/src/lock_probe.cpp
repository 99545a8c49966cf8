#include "hostkit/lock_probe.h"

#include <future>
#include <memory>
#include <thread>

namespace hostkit {

bool lock_is_free(decltype(&::GetCompo) get_compo, std::chrono::milliseconds timeout)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, get_compo] {
        dovrel_char buffer[8];
        get_compo(buffer, 4, 9, 0);
        done->set_value();
    }).detach();
    return finished.wait_for(timeout) == std::future_status::ready;
}

} // namespace hostkit
