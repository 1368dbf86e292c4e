#include "../support/LoopbackHttpServer.h"
#include "HostedPlugin.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>

using namespace host_testing;

// The host opens the editor, whose release check then waits on a server that
// never answers, and unloads the plug-in: the plug-in's shutdown cancels the
// fetch and returns, and nothing crashes afterwards, while the module is
// released or at the host's exit.
TEST(HostedPlugin, unloadingWhileAReleaseCheckWaitsNeitherHangsNorCrashes)
{
    testing_support::LoopbackHttpServer silent(
        [](const std::string&)
        {
            testing_support::LoopbackHttpServer::Reply r;
            r.silent = true;
            return r;
        });
    testing_support::unsetTestVariable("VELMOR_UPDATE_TEST");
    testing_support::setTestVariable("VELMOR_UPDATE_MANIFEST_URL", silent.url("/latest.json").c_str());

    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    std::unique_ptr<juce::AudioProcessorEditor> editor(plugin->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(silent.waitForRequests(1)) << "the editor started no check";

    // The budget itself is proved in the checker's own tests; here only that
    // the teardown did not hang, and that the fetch was cancelled rather than
    // left to its four-second time-out. Both bounds hold on a loaded machine.
    constexpr long long hangMs = 3000;
    const auto start = std::chrono::steady_clock::now();
    editor.reset();
    plugin.reset();
    const long long tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_LT(tookMs, hangMs) << "unloading the plug-in hung";
    // (Wine's WinINet keeps a waiting request's connection when its handle is
    // closed from another thread; Windows drops it.)
    if (!testing_support::runningUnderWine())
        EXPECT_TRUE(silent.waitForAbandoned(1, (int)(hangMs - std::min(tookMs, hangMs))))
            << "the fetch was not cancelled";

    // A fresh instance in the same process works as before.
    auto again = loadPlugin();
    ASSERT_NE(again, nullptr);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    again->prepareToPlay(48000.0, 512);
    again->processBlock(buffer, midi);
    again.reset();
    testing_support::unsetTestVariable("VELMOR_UPDATE_MANIFEST_URL");
}
