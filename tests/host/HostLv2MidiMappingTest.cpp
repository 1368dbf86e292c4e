#include "HostedLv2Plugin.h"

#include <gtest/gtest.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioProcessorParameter* byName(juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* p : plugin.getParameters())
        if (p->getName(100) == name)
            return p;
    return nullptr;
}

// Restores the plug-in's state with a controller mapping added to its block.
bool restoreWithMapping(juce::AudioPluginInstance& lv2, const char* mapping)
{
    juce::MemoryBlock state, block;
    lv2.getStateInformation(state);
    const auto turtle = state.toString();
    const auto encoded = host_testing::encodedBlockIn(turtle);
    if (encoded.isEmpty() || !block.fromBase64Encoding(encoded))
        return false;
    auto xml = juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
    if (xml == nullptr)
        return false;
    xml->addChildElement(juce::parseXML(mapping).release());
    juce::MemoryBlock mapped;
    juce::AudioProcessor::copyXmlToBinary(*xml, mapped);
    const auto restored = turtle.replace(encoded, mapped.toBase64Encoding());
    lv2.setStateInformation(restored.toRawUTF8(), static_cast<int>(restored.getNumBytesAsUTF8()));
    return true;
}
} // namespace

// Through the LV2 bundle a mapped controller comes in as MIDI on the atom port
// and moves the parameter, and the host reads the new value from the plug-in.
TEST(HostedLv2MidiMapping, aMappedControllerMovesTheParameterTheHostReads)
{
    auto lv2 = host_testing::loadLv2Plugin(sampleRate, blockSize);
    ASSERT_NE(lv2, nullptr);
    ASSERT_TRUE(
        restoreWithMapping(*lv2, R"(<MidiMapping><Controller param="cutoff" cc="74"/></MidiMapping>)"));
    auto* cutoff = byName(*lv2, "Cutoff");
    ASSERT_NE(cutoff, nullptr);

    lv2->prepareToPlay(sampleRate, blockSize);
    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer none;
    lv2->processBlock(buffer, none);
    EXPECT_NEAR(cutoff->getValue(), cutoff->getDefaultValue(), 1e-4f);

    for (const auto& [value, expected] : {std::pair<int, float>{0, 0.0f}, {127, 1.0f}})
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(2, 74, value), 0);
        lv2->processBlock(buffer, midi);
        lv2->processBlock(buffer, none); // the host reads the plug-in's values with a block
        EXPECT_EQ(cutoff->getValue(), expected) << "CC value " << value;
    }
    lv2->releaseResources();
}
