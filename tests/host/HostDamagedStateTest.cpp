#include "HostState.h"
#include "HostedPlugin.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>

using namespace host_testing;

namespace
{
// Runs a host call on a thread of its own while this thread serves the message
// loop, which the framework's host locks for a restore (and which a hung call
// therefore blocks as well, so a watchdog of its own keeps the time). The bound
// is far above what any build takes: only a hang reaches it, and since a hung
// call cannot be stopped, the process then ends with a failure instead of
// blocking the run.
void returnsWithin(int milliseconds, const char* what, std::function<void()> call)
{
    std::atomic<bool> done{false};
    std::thread watchdog(
        [&]
        {
            for (int waited = 0; !done; waited += 10)
            {
                if (waited >= milliseconds)
                {
                    std::fprintf(stderr, "HANG: %s did not return within %d ms\n", what, milliseconds);
                    std::fflush(stderr);
                    std::_Exit(EXIT_FAILURE);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
    std::thread host(
        [&]
        {
            call();
            done = true;
        });
    while (!done)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    host.join();
    watchdog.join();
}
} // namespace

// What a host handed back for a saved "Supersaw": the plug-in's block cut
// inside a parameter's id and followed by random bytes, among them 0xA6, which
// a lenient UTF-8 reading takes for "&".
TEST(HostedPluginState, aStateCutInsideAParameterIdReturnsAndChangesNothing)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    setNormalised(*plugin, "cutoff", 0.3f);
    setNormalised(*plugin, "arp_on", 1.0f);
    const auto before = save(*plugin);

    juce::MemoryBlock damaged;
    ASSERT_TRUE(
        juce::File(VELMOR_TEST_DATA_DIR "/state-cut-inside-a-parameter-id.bin").loadFileAsData(damaged));
    const auto hostState = HostState(before).withComponent(damaged);

    returnsWithin(30000, "setState with the damaged block", [&] { restore(*plugin, hostState); });
    EXPECT_EQ(save(*plugin), before);
    EXPECT_FLOAT_EQ(findParameter(*plugin, "cutoff")->getValue(), 0.3f);
}
