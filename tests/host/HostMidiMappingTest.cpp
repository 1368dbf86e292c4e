#include "HostState.h"
#include "HostedPlugin.h"
#include "Vst3Process.h"

#include <optional>

using namespace host_testing;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

const char* const cutoffAndTypeOnCc74And75 =
    R"(<MidiMapping><Controller param="filter_type" cc="75"/><Controller param="cutoff" cc="74"/></MidiMapping>)";

// The plug-in's state with its controller mapping replaced (or left out).
juce::MemoryBlock withMapping(juce::AudioPluginInstance& plugin, const char* mapping)
{
    const HostState state(save(plugin));
    auto velmor = state.velmor();
    if (velmor == nullptr)
        return {};
    velmor->deleteAllChildElementsWithTagName("MidiMapping");
    if (mapping != nullptr)
        velmor->addChildElement(juce::parseXML(mapping).release());
    return state.with(*velmor);
}

std::unique_ptr<juce::XmlElement> savedMapping(juce::AudioPluginInstance& plugin)
{
    const auto velmor = HostState(save(plugin)).velmor();
    if (velmor == nullptr || velmor->getChildByName("MidiMapping") == nullptr)
        return nullptr;
    return std::make_unique<juce::XmlElement>(*velmor->getChildByName("MidiMapping"));
}

vst::ParamID vst3Id(juce::AudioProcessorParameter* p)
{
    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p);
    return hosted == nullptr ? vst::ParamID{}
                             : static_cast<vst::ParamID>(hosted->getParameterID().getLargeIntValue());
}

vst::ParamID vst3Id(juce::AudioPluginInstance& plugin, const char* id)
{
    return vst3Id(findParameter(plugin, id));
}

// The wrapper's hidden parameter for a controller on MIDI channel 1.
vst::ParamID controllerId(juce::AudioPluginInstance& plugin, int controller)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(64) == "MIDI CC 0|" + juce::String(controller))
            return vst3Id(p);
    return {};
}

// An instance playing a held note, driven through its VST3 processing interface.
struct Playing
{
    std::unique_ptr<juce::AudioPluginInstance> plugin = loadPlugin(sampleRate, blockSize);
    std::unique_ptr<DirectBlocks> blocks;

    bool start(const juce::MemoryBlock& state)
    {
        if (plugin == nullptr)
            return false;
        restore(*plugin, state);
        plugin->prepareToPlay(sampleRate, blockSize);
        blocks = std::make_unique<DirectBlocks>(*plugin, blockSize);
        if (!blocks->isValid())
            return false;
        blocks->events.noteOn(48, 0.9f);
        return blocks->process();
    }

    // The controller's value as a VST3 host sends it: its hidden parameter,
    // 0..1 for 0..127.
    void moveController(int controller, double value)
    {
        blocks->in.set(controllerId(*plugin, controller), value);
        blocks->process();
    }

    std::optional<double> toldHost(const char* id) const { return blocks->out.last(vst3Id(*plugin, id)); }

    float level(int count = 20)
    {
        double sum = 0.0;
        for (int b = 0; b < count; ++b)
        {
            blocks->process();
            sum += blocks->level();
        }
        return static_cast<float>(sum / count);
    }
};
} // namespace

// A controller mapped to the cutoff moves it over its range, arriving as the
// wrapper's controller parameter; the host is told the value the parameter
// took in the same block (a choice as its index), and the sound follows.
TEST(HostedMidiMapping, aMappedControllerMovesTheParameterTheSoundAndWhatTheHostIsTold)
{
    Playing p;
    ASSERT_NE(p.plugin, nullptr);
    ASSERT_TRUE(p.start(withMapping(*p.plugin, cutoffAndTypeOnCc74And75)));

    p.moveController(74, 0.0);
    EXPECT_EQ(p.toldHost("cutoff"), std::optional<double>(0.0));
    p.level();
    const float closed = p.level();
    EXPECT_EQ(p.toldHost("cutoff"), std::nullopt) << "told again without a move";

    p.moveController(74, 1.0);
    EXPECT_EQ(p.toldHost("cutoff"), std::optional<double>(1.0));
    p.level();
    const float open = p.level();
    EXPECT_GT(open, closed * 4.0f) << closed << " " << open;

    p.moveController(74, 0.5); // CC value 64
    ASSERT_TRUE(p.toldHost("cutoff").has_value());
    EXPECT_NEAR(*p.toldHost("cutoff"), 64.0 / 127.0, 1e-6);

    p.moveController(75, 0.5); // 64 of 127 is 1.51 of three steps: "HP 12"
    ASSERT_TRUE(p.toldHost("filter_type").has_value());
    EXPECT_NEAR(*p.toldHost("filter_type"), 2.0 / 3.0, 1e-6);
    EXPECT_EQ(p.toldHost("cutoff"), std::nullopt);
}

// The mapping is saved with the state, reaches a second instance and stays
// through a program change of the host's.
TEST(HostedMidiMapping, theMappingRoundTripsAndOutlivesAProgramChange)
{
    auto first = loadPlugin(sampleRate, blockSize);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(savedMapping(*first), nullptr); // none until one is made
    restore(*first, withMapping(*first, cutoffAndTypeOnCc74And75));
    first->setCurrentProgram(5);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    const auto saved = savedMapping(*first);
    ASSERT_NE(saved, nullptr);
    EXPECT_TRUE(saved->isEquivalentTo(juce::parseXML(cutoffAndTypeOnCc74And75).get(), false))
        << saved->toString().toStdString();

    Playing second;
    ASSERT_TRUE(second.start(save(*first)));
    second.moveController(74, 0.0);
    EXPECT_EQ(second.toldHost("cutoff"), std::optional<double>(0.0));
}

// A state from before the mapping existed has no mapping: the controller then
// leaves the parameter alone.
TEST(HostedMidiMapping, aStateWithoutTheMappingLoadsWithNone)
{
    Playing p;
    ASSERT_NE(p.plugin, nullptr);
    const auto without = withMapping(*p.plugin, nullptr);
    restore(*p.plugin, withMapping(*p.plugin, cutoffAndTypeOnCc74And75));
    ASSERT_NE(savedMapping(*p.plugin), nullptr);

    ASSERT_TRUE(p.start(without));
    EXPECT_EQ(savedMapping(*p.plugin), nullptr);
    p.moveController(74, 0.0);
    EXPECT_EQ(p.toldHost("cutoff"), std::nullopt);
}
