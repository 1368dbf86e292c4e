#include "HostState.h"
#include "HostedPlugin.h"

#include <cmath>
#include <map>

using namespace host_testing;

namespace
{
// One saved session: a program chosen from the host's preset list, then edits.
struct Session
{
    juce::String programName;
    std::vector<std::pair<const char*, float>> edits; // normalised values
    int program = -1;
    juce::MemoryBlock saved;
    std::map<juce::String, float> savedValues;
};

int programNamed(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName(i) == name)
            return i;
    return -1;
}

// What a host does between load and save: runs audio and its own message loop.
void runFor(juce::AudioPluginInstance& plugin, int blocks)
{
    juce::AudioBuffer<float> buffer(2, 256);
    juce::MidiBuffer midi;
    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        plugin.processBlock(buffer, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
}

float hostValue(juce::AudioPluginInstance& plugin, const juce::String& id)
{
    auto* p = findParameter(plugin, id);
    return p == nullptr ? -1.0f : p->getValue();
}

std::map<juce::String, float> savedParams(const juce::MemoryBlock& hostState)
{
    // The host's document holds the plug-in's block as base64 text.
    std::map<juce::String, float> values;
    const auto host =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    if (host == nullptr || host->getChildByName("IComponent") == nullptr)
        return values;
    juce::MemoryBlock component;
    component.fromBase64Encoding(host->getChildByName("IComponent")->getAllSubText());
    const auto doc =
        juce::AudioProcessor::getXmlFromBinary(component.getData(), static_cast<int>(component.getSize()));
    if (doc == nullptr || doc->getChildByName("PARAMS") == nullptr)
        return values;
    for (const auto* param : doc->getChildByName("PARAMS")->getChildWithTagNameIterator("PARAM"))
        values[param->getStringAttribute("id")] = static_cast<float>(param->getDoubleAttribute("value"));
    return values;
}

} // namespace

// A host that remembers the preset chosen from its list selects it again while
// it reopens the session, on its own thread and before it restores the saved
// state (the framework's host hands the program to the controller first thing
// in its restore). The restored edits must win: in what the plug-in plays, in
// what the host reads back, and in what the next save writes.
TEST(HostedSessionRecall, editsToAChosenProgramSurviveReopening)
{
    std::vector<Session> sessions{
        {"Supersaw",
         {{"cutoff", 0.31f},
          {"resonance", 0.55f},
          {"filter_type", 1.0f},
          {"chorus_mix", 0.35f},
          {"a_release", 0.07f}}},
        {"Simple Saw", {{"cutoff", 0.62f}, {"resonance", 0.2f}, {"osc1_wave", 1.0f}, {"delay_mix", 0.4f}}}};

    for (auto& session : sessions)
    {
        auto plugin = loadPlugin();
        ASSERT_NE(plugin, nullptr);
        session.program = programNamed(*plugin, session.programName);
        if (session.program < 0)
            GTEST_SKIP() << "needs the factory bank";
        plugin->prepareToPlay(48000.0, 256);
        plugin->setCurrentProgram(session.program);
        runFor(*plugin, 10);
        for (const auto& [id, value] : session.edits)
        {
            // An edit equal to the program's own value would prove nothing.
            ASSERT_GT(std::abs(hostValue(*plugin, id) - value), 0.01f) << id;
            findParameter(*plugin, id)->setValueNotifyingHost(value);
        }
        runFor(*plugin, 10);
        session.saved = save(*plugin);
        session.savedValues = savedParams(session.saved);
        ASSERT_FALSE(session.savedValues.empty());
    }

    // Both reopened side by side, each on its own program.
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> reopened;
    for (auto& session : sessions)
    {
        reopened.push_back(loadPlugin());
        auto& plugin = *reopened.back();
        plugin.prepareToPlay(48000.0, 256);
        plugin.setCurrentProgram(session.program);
        plugin.setStateInformation(session.saved.getData(), static_cast<int>(session.saved.getSize()));
    }
    for (auto& plugin : reopened)
        runFor(*plugin, 20);

    for (size_t s = 0; s < sessions.size(); ++s)
    {
        auto& plugin = *reopened[s];
        const auto& session = sessions[s];
        EXPECT_EQ(plugin.getCurrentProgram(), session.program) << session.programName;
        for (const auto& [id, value] : session.edits)
            EXPECT_NEAR(hostValue(plugin, id), value, 1e-4f) << session.programName << " " << id;

        const auto again = savedParams(save(plugin));
        for (const auto& [id, value] : session.savedValues)
        {
            const auto found = again.find(id);
            ASSERT_NE(found, again.end()) << id;
            EXPECT_NEAR(found->second, value, 1e-4f * (1.0f + std::abs(value)))
                << session.programName << " " << id;
        }
    }
}
