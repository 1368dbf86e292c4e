#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace testing_support
{
// Runs `work(i)` on `threads` threads that all start at the same moment, so
// that races between them are likely, and waits for every one.
inline void startTogether(int threads, const std::function<void(int)>& work)
{
    std::atomic<int> ready{0};
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(
            [&, i]
            {
                ++ready;
                while (ready < threads)
                    std::this_thread::yield();
                work(i);
            });
    for (auto& worker : workers)
        worker.join();
}
} // namespace testing_support
