#include "HostState.h"
#include "HostedPlugin.h"

#include <thread>
#include <vector>

using namespace host_testing;

namespace
{
constexpr int program = 56;

// Every value the host holds for the plug-in, in the order of its parameter list,
// leaving out the wrapper's hidden MIDI-controller parameters.
std::vector<std::pair<juce::String, float>> hostView(juce::AudioPluginInstance& plugin)
{
    std::vector<std::pair<juce::String, float>> view;
    for (auto* p : plugin.getParameters())
        if (!p->getName(64).startsWith("MIDI CC "))
            view.emplace_back(p->getName(64), p->getValue());
    return view;
}

using View = std::vector<std::pair<juce::String, float>>;

bool sameValues(const View& a, const View& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::abs(a[i].second - b[i].second) > 1.0e-4f)
            return false;
    return true;
}

// A host goes on playing and servicing its message loop after a program change:
// ten blocks, then its message loop until its view shows `awaited` or a bound
// that only a hang exceeds.
void playAndWait(juce::AudioPluginInstance& plugin, const View& awaited = {})
{
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    for (int i = 0; i < 10; ++i)
    {
        plugin.processBlock(buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(40);
    }
    const auto giveUp = juce::Time::getMillisecondCounter() + 10000;
    while (!awaited.empty() && !sameValues(hostView(plugin), awaited) &&
           juce::Time::getMillisecondCounter() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
}

// The values a host reads back from the wrapper's edit controller once it has
// been told they all changed: a fresh instance restored from a state saved
// with the program current.
View programView()
{
    auto source = loadPlugin();
    auto reference = loadPlugin();
    if (source == nullptr || reference == nullptr)
        return {};
    source->prepareToPlay(48000.0, 512);
    source->setCurrentProgram(program);
    playAndWait(*source);
    restore(*reference, save(*source));
    return hostView(*reference);
}
} // namespace

// The host changes the program through the program parameter, as a VST3 host
// does, from its message thread or from another thread of its own; afterwards
// every parameter it shows must hold the program's value, not only the program
// parameter.
TEST(HostedPluginPrograms, hostSeesEveryValueOfAProgramItChose)
{
    const auto expected = programView();
    ASSERT_FALSE(expected.empty());

    struct Case
    {
        const char* name;
        bool fromAnotherThread;
    };
    for (const auto& c : {Case{"message thread", false}, Case{"another host thread", true}})
    {
        SCOPED_TRACE(c.name);
        auto plugin = loadPlugin();
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(48000.0, 512);
        const auto before = hostView(*plugin);
        ASSERT_EQ(before.size(), expected.size());
        int differing = 0;
        for (size_t i = 0; i < before.size(); ++i)
            differing += std::abs(before[i].second - expected[i].second) > 1.0e-4f ? 1 : 0;
        // The program must move more than the program parameter for the check to mean anything.
        ASSERT_GT(differing, 5);

        if (c.fromAnotherThread)
        {
            std::thread host([&] { plugin->setCurrentProgram(program); });
            host.join();
        }
        else
        {
            plugin->setCurrentProgram(program);
        }
        playAndWait(*plugin, expected);

        EXPECT_EQ(plugin->getCurrentProgram(), program);
        const auto after = hostView(*plugin);
        ASSERT_EQ(after.size(), expected.size());
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_NEAR(after[i].second, expected[i].second, 1.0e-4f) << after[i].first;
    }
}
