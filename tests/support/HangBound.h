#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>

namespace testing_support
{
// Runs `work` on a thread of its own and waits for it up to `bound`, a limit
// far above what any build takes, so only a hang reaches it. A hung thread
// cannot be stopped, so the test process then ends at once with a failure
// instead of blocking the run.
inline void finishesWithin(std::chrono::milliseconds bound, const std::string& what,
                           std::function<void()> work)
{
    auto done = std::make_shared<std::promise<void>>();
    auto finished = done->get_future();
    std::thread worker(
        [job = std::move(work), done]
        {
            job();
            done->set_value();
        });
    if (finished.wait_for(bound) != std::future_status::ready)
    {
        std::fprintf(stderr, "HANG: %s did not finish within %lld ms\n", what.c_str(),
                     static_cast<long long>(bound.count()));
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    worker.join();
}
} // namespace testing_support
