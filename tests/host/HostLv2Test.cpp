#include "HostedLv2Plugin.h"
#include "HostedPlugin.h"

#include <cmath>
#include <map>

using namespace host_testing;

// The LV2 bundle is the same plug-in as the VST3 one: what an LV2 host sees is
// checked against what the VST3 bundle shows.
namespace
{
// The plug-in's own parameters, in order, without the ones a format adds.
juce::Array<juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& plugin)
{
    juce::Array<juce::AudioProcessorParameter*> result;
    for (auto* p : plugin.getParameters())
        if (p->getName(100) != "Program" && p->getName(100) != "Bypass" &&
            !p->getName(100).startsWith("MIDI CC"))
            result.add(p);
    return result;
}

juce::AudioProcessorParameter* byName(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : ownParameters(plugin))
        if (p->getName(100) == name)
            return p;
    return nullptr;
}

// An LV2 host hands parameter changes to the plug-in with the next processed
// block, so a test runs one before it looks at the plug-in's side.
void deliverChanges(juce::AudioPluginInstance& lv2)
{
    lv2.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    lv2.processBlock(buffer, midi);
    lv2.releaseResources();
}

// The plug-in's block inside a saved LV2 state.
juce::MemoryBlock blockOf(juce::AudioPluginInstance& lv2)
{
    juce::MemoryBlock state, block;
    lv2.getStateInformation(state);
    block.fromBase64Encoding(encodedBlockIn(state.toString()));
    return block;
}

// Hands the plug-in's block to a VST3 instance as its component state.
void setPluginBlock(juce::AudioPluginInstance& vst3, const juce::MemoryBlock& block)
{
    juce::XmlElement state("VST3PluginState");
    state.createNewChildElement("IComponent")->addTextElement(block.toBase64Encoding());
    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary(state, hostState);
    vst3.setStateInformation(hostState.getData(), static_cast<int>(hostState.getSize()));
}

// Scale point labels of each stepped parameter, in order, as the bundle's
// description offers them. A point whose value is not its step of the port's
// own range adds a marker label, so the comparison with the texts fails.
std::map<juce::String, juce::StringArray> scalePointLabels()
{
    const auto ttl = juce::File(VELMOR_LV2_FOLDER)
                         .getChildFile("VELMOR SYNTH Free.lv2")
                         .getChildFile("dsp.ttl")
                         .loadFileAsString();
    std::map<juce::String, juce::StringArray> result;
    juce::StringArray blocks;
    blocks.addTokens(ttl.replace(" .\n\n", "\x01"), "\x01", {});
    for (const auto& block : blocks)
    {
        if (!block.contains("a lv2:Parameter") || !block.contains("lv2:scalePoint"))
            continue;
        const auto name = block.fromFirstOccurrenceOf("rdfs:label \"", false, false)
                              .upToFirstOccurrenceOf("\"", false, false);
        const auto low = block.fromFirstOccurrenceOf("lv2:minimum ", false, false).getFloatValue();
        const auto high = block.fromFirstOccurrenceOf("lv2:maximum ", false, false).getFloatValue();
        const auto points = block.fromFirstOccurrenceOf("lv2:scalePoint", false, false);
        const int count = points.length() - points.replace("rdfs:label", "").length();
        const int numPoints = count / juce::String("rdfs:label").length();
        juce::StringArray labels;
        auto rest = points;
        while (rest.contains("rdfs:label \""))
        {
            rest = rest.fromFirstOccurrenceOf("rdfs:label \"", false, false);
            labels.add(rest.upToFirstOccurrenceOf("\"", false, false));
            const auto value = rest.fromFirstOccurrenceOf("rdf:value ", false, false).getFloatValue();
            const auto expected = low + (high - low) * static_cast<float>(labels.size() - 1) /
                                            static_cast<float>(numPoints - 1);
            if (std::abs(value - expected) > 1.0e-3f * std::max(1.0f, std::abs(high - low)))
                labels.add("<scale point off its value>");
        }
        result[name] = labels;
    }
    return result;
}

// A stepped parameter's value as the label of the scale point it sits on, the
// way a host that offers the description's choices shows it.
juce::String choiceShown(juce::AudioProcessorParameter& parameter)
{
    const auto labels = scalePointLabels();
    const auto found = labels.find(parameter.getName(100));
    if (found == labels.end() || found->second.size() < 2)
        return "<no choices>";
    return found
        ->second[juce::roundToInt(parameter.getValue() * static_cast<float>(found->second.size() - 1))];
}

float peakOfChord(juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> buffer(2, 512);
    juce::MidiBuffer midi;
    float peak = 0.0f;
    for (int block = 0; block < 60; ++block)
    {
        midi.clear();
        if (block == 0)
            for (const int note : {48, 55, 60, 64})
                midi.addEvent(juce::MidiMessage::noteOn(1, note, static_cast<juce::uint8>(100)), 0);
        buffer.clear();
        plugin.processBlock(buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i)
            {
                const float s = buffer.getSample(c, i);
                if (!std::isfinite(s))
                    return -1.0f;
                peak = std::max(peak, std::abs(s));
            }
    }
    plugin.releaseResources();
    return peak;
}
} // namespace

TEST(HostedLv2Plugin, identityAsAnLv2HostSeesIt)
{
    const auto d = describeLv2Plugin();
    EXPECT_EQ(d.fileOrIdentifier, VELMOR_LV2_URI);
    EXPECT_EQ(d.name, "VELMOR SYNTH Free");
    EXPECT_EQ(d.manufacturerName, "Ardek");
    EXPECT_TRUE(d.isInstrument);
    EXPECT_EQ(d.numInputChannels, 0);
    EXPECT_EQ(d.numOutputChannels, 2);

    auto plugin = loadLv2Plugin();
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(plugin->acceptsMidi());
    EXPECT_FALSE(plugin->producesMidi());
    ASSERT_EQ(plugin->getBusCount(false), 1);
    EXPECT_EQ(plugin->getMainBusNumOutputChannels(), 2);
}

TEST(HostedLv2Plugin, sameParametersRangesAndChoicesAsTheVst3)
{
    auto lv2 = loadLv2Plugin();
    auto vst3 = loadPlugin();
    ASSERT_NE(lv2, nullptr);
    ASSERT_NE(vst3, nullptr);
    juce::StringArray ours, theirs;
    for (auto* p : ownParameters(*lv2))
        ours.add(p->getName(100));
    for (auto* p : ownParameters(*vst3))
        theirs.add(p->getName(100));
    EXPECT_EQ(ours.size(), 59);
    ours.sort(false);
    theirs.sort(false);
    EXPECT_EQ(ours, theirs);

    // Every parameter at the bottom, then at the top of its LV2 range, carried
    // into the VST3 bundle by the plug-in's own block, is at the same end there.
    for (const float end : {0.0f, 1.0f})
    {
        for (auto* p : ownParameters(*lv2))
            p->setValueNotifyingHost(end);
        deliverChanges(*lv2);
        const auto block = blockOf(*lv2);
        ASSERT_GT(block.getSize(), 8u);
        setPluginBlock(*vst3, block);
        for (auto* p : ownParameters(*vst3))
            EXPECT_NEAR(p->getValue(), end, 1.0e-4f) << p->getName(100);
    }

    // A stepped parameter's choices are offered to LV2 hosts with the texts
    // the VST3 bundle shows, each at the value it names.
    const auto labels = scalePointLabels();
    int choices = 0;
    for (auto* p : ownParameters(*vst3))
    {
        const auto found = labels.find(p->getName(100));
        if (found == labels.end())
            continue;
        ++choices;
        const auto& texts = found->second;
        ASSERT_GE(texts.size(), 2) << p->getName(100);
        for (int k = 0; k < texts.size(); ++k)
            EXPECT_EQ(texts[k], p->getText(static_cast<float>(k) / static_cast<float>(texts.size() - 1), 100))
                << p->getName(100);
    }
    EXPECT_GE(choices, 10);
}

TEST(HostedLv2Plugin, factoryProgramsArePresets)
{
    auto lv2 = loadLv2Plugin();
    auto vst3 = loadPlugin();
    ASSERT_NE(lv2, nullptr);
    ASSERT_NE(vst3, nullptr);
    ASSERT_EQ(lv2->getNumPrograms(), 140);
    // LV2 hosts list presets in an order of their own, so the names are
    // compared as a set.
    juce::StringArray ours, theirs;
    for (int i = 0; i < 140; ++i)
    {
        ours.add(lv2->getProgramName(i));
        theirs.add(vst3->getProgramName(i));
    }
    const int kick = ours.indexOf("Synth Kick");
    ours.sort(false);
    theirs.sort(false);
    EXPECT_EQ(ours, theirs);

    ASSERT_GE(kick, 0);
    lv2->setCurrentProgram(kick); // a sine with its pitch falling on the strike
    deliverChanges(*lv2);
    EXPECT_EQ(choiceShown(*byName(*lv2, "Osc 1 Wave")), "Sine");
}

TEST(HostedLv2Plugin, stateRoundTripsIntoAnotherInstance)
{
    auto first = loadLv2Plugin();
    ASSERT_NE(first, nullptr);
    byName(*first, "Cutoff")->setValueNotifyingHost(0.25f);
    byName(*first, "Filter Type")->setValueNotifyingHost(1.0f);
    deliverChanges(*first);
    juce::MemoryBlock state;
    first->getStateInformation(state);

    auto second = loadLv2Plugin();
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    deliverChanges(*second); // the host learns the restored values from the plug-in
    EXPECT_NEAR(byName(*second, "Cutoff")->getValue(), 0.25f, 1.0e-4f);
    EXPECT_EQ(choiceShown(*byName(*second, "Filter Type")), "BP 12");
}

// A session moved from the VST3 to the LV2 bundle: the plug-in's block that
// the VST3 bundle saved, handed to the LV2 one, restores every value.
TEST(HostedLv2Plugin, restoresTheBlockTheVst3Saved)
{
    auto vst3 = loadPlugin();
    ASSERT_NE(vst3, nullptr);
    byName(*vst3, "Cutoff")->setValueNotifyingHost(0.6f);
    byName(*vst3, "Resonance")->setValueNotifyingHost(0.4f);
    byName(*vst3, "Osc 1 Wave")->setValueNotifyingHost(1.0f);
    juce::MemoryBlock hostState;
    vst3->getStateInformation(hostState);
    const auto xml =
        juce::AudioProcessor::getXmlFromBinary(hostState.getData(), static_cast<int>(hostState.getSize()));
    ASSERT_NE(xml, nullptr);
    juce::MemoryBlock block;
    ASSERT_TRUE(block.fromBase64Encoding(xml->getChildElementAllSubText("IComponent", {})));

    auto lv2 = loadLv2Plugin();
    ASSERT_NE(lv2, nullptr);
    juce::MemoryBlock lv2State;
    lv2->getStateInformation(lv2State);
    const auto turtle = lv2State.toString();
    const auto encoded = encodedBlockIn(turtle);
    ASSERT_TRUE(encoded.isNotEmpty()) << turtle;
    const auto moved = turtle.replace(encoded, block.toBase64Encoding());
    lv2->setStateInformation(moved.toRawUTF8(), static_cast<int>(moved.getNumBytesAsUTF8()));
    deliverChanges(*lv2);

    // What the LV2 bundle now holds, carried back into a fresh VST3 instance,
    // is every value the first one had.
    auto back = loadPlugin();
    ASSERT_NE(back, nullptr);
    setPluginBlock(*back, blockOf(*lv2));
    EXPECT_EQ(byName(*back, "Osc 1 Wave")->getCurrentValueAsText(), "Sine");
    for (auto* p : ownParameters(*vst3))
        EXPECT_EQ(byName(*back, p->getName(100))->getCurrentValueAsText(), p->getCurrentValueAsText())
            << p->getName(100);
}

TEST(HostedLv2Plugin, aChordIsAudibleAndFinite)
{
    auto plugin = loadLv2Plugin();
    ASSERT_NE(plugin, nullptr);
    const float peak = peakOfChord(*plugin);
    EXPECT_GT(peak, 0.01f);
    EXPECT_LT(peak, 1.0f);
}
