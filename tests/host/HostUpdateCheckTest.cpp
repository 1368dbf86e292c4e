#include "../support/LoopbackHttpServer.h"
#include "HostedPlugin.h"

#include <chrono>
#include <cstdlib>

using namespace host_testing;

// The host opens the editor, whose release check then waits on a server that
// never answers, and unloads the plug-in: the plug-in's shutdown cancels the
// fetch and returns within its budget, and nothing crashes afterwards, while
// the module is released or at the host's exit.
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

    const auto start = std::chrono::steady_clock::now();
    editor.reset();
    plugin.reset();
    const auto tookMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    EXPECT_LT(tookMs, 200 + 400) << "the plug-in waited past its shutdown budget";
    // The fetch was cancelled then, not left to its four-second time-out.
    // (Wine's WinINet keeps a waiting request's connection when its handle is
    // closed from another thread; Windows drops it.)
    if (!testing_support::runningUnderWine())
        EXPECT_TRUE(silent.waitForAbandoned(1, 1000));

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
