#include "HostState.h"
#include "HostedPlugin.h"

#include <limits>
#include <string>
#include <vector>

using namespace host_testing;

namespace
{
juce::String document(juce::AudioPluginInstance& plugin)
{
    const auto doc = HostState(save(plugin)).velmor();
    return doc == nullptr ? juce::String() : doc->toString();
}

// A state as the plug-in saves it after a restore (both A/B slots filled), so
// that restoring it gives back exactly the same block.
juce::MemoryBlock settledState(juce::AudioPluginInstance& plugin)
{
    restore(plugin, save(plugin));
    return save(plugin);
}

} // namespace

// One bit flipped anywhere in what the host stores, the plug-in's own block as
// well as the wrapper's private data behind it: the restore never crashes, and
// where the damage hits the framing rather than the document, the plug-in ends
// up either untouched or with the intact document, never anything else.
// Afterwards a good state still restores byte for byte.
TEST(HostedPluginState, everySingleBitFlipOfTheHostStateIsHarmless)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    setNormalised(*plugin, "cutoff", 0.3f);
    setNormalised(*plugin, "arp_on", 1.0f);
    // A fresh instance's state: the smallest real one (no second A/B slot yet).
    const auto good = save(*plugin);
    const HostState goodState(good);
    restore(*plugin, good);
    const auto goodDoc = document(*plugin);
    const auto settled = save(*plugin);

    setNormalised(*plugin, "cutoff", 0.8f);
    setNormalised(*plugin, "arp_on", 0.0f);
    const auto other = settledState(*plugin);
    const auto otherDoc = document(*plugin);
    ASSERT_NE(otherDoc, goodDoc);

    const auto& component = goodState.component;
    const auto blockSize = goodState.velmorBlockSize();
    ASSERT_GT(component.getSize(), blockSize) << "the wrapper appends its own data";
    bool untouched = false;

    for (size_t pos = 0; pos < component.getSize(); ++pos)
    {
        // Every bit of the framing; one bit per byte of the document text,
        // whose damage may legitimately give a different valid sound.
        const bool framing = pos < 8 || pos + 1 >= blockSize;
        for (int bit = 0; bit < 8; ++bit)
        {
            if (!framing && bit != static_cast<int>(pos % 8))
                continue;
            if (framing && !untouched)
                restore(*plugin, other);
            auto damaged = component;
            static_cast<unsigned char*>(damaged.getData())[pos] ^= static_cast<unsigned char>(1 << bit);
            restore(*plugin, goodState.withComponent(damaged));
            untouched = false;
            if (!framing)
                continue;

            const auto after = document(*plugin);
            ASSERT_TRUE(after == otherDoc || after == goodDoc) << "byte " << pos << " bit " << bit;
            untouched = after == otherDoc;
        }
    }
    EXPECT_TRUE(document(*plugin).isNotEmpty());

    restore(*plugin, settled);
    EXPECT_EQ(HostState(save(*plugin)).component, HostState(settled).component);
}

// A host that sent an on/off switch a value between 0 and 1, then restores a
// session: it must read back exactly what every parameter read at the save.
TEST(HostedPluginState, everyParameterReadsBackExactlyWhatWasSaved)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    setNormalised(*plugin, "cutoff", 0.42f);
    setNormalised(*plugin, "arp_on", 0.0f);
    const auto saved = save(*plugin);
    std::vector<float> expected;
    for (auto* p : plugin->getParameters())
        expected.push_back(p->getValue());

    setNormalised(*plugin, "arp_on", 0.2348f);
    setNormalised(*plugin, "cutoff", 0.4201f);
    restore(*plugin, saved);

    const auto& params = plugin->getParameters();
    ASSERT_EQ(static_cast<size_t>(params.size()), expected.size());
    for (int i = 0; i < params.size(); ++i)
        EXPECT_EQ(params[i]->getValue(), expected[static_cast<size_t>(i)]) << params[i]->getName(64);
}

// NaN sent by the host on a level, with the reverb open, then the value put
// back: the bundle never saves the NaN and sounds again. (What the host reads
// back is its own cache of what it sent, so only the bundle's side is checked.)
TEST(HostedPluginState, aNaNFromTheHostNeitherSticksNorSilences)
{
    for (const auto* id : {"osc1_level", "vel_amp"})
    {
        auto plugin = loadPlugin();
        ASSERT_NE(plugin, nullptr);
        plugin->prepareToPlay(48000.0, 512);
        setNormalised(*plugin, "reverb_mix", 0.5f);
        auto* param = findParameter(*plugin, id);
        ASSERT_NE(param, nullptr);
        const float before = param->getValue();

        juce::AudioBuffer<float> buffer(2, 512);
        juce::MidiBuffer midi;
        auto play = [&](int note)
        {
            float loudest = 0.0f;
            for (int b = 0; b < 20; ++b)
            {
                midi.clear();
                if (b == 0)
                    midi.addEvent(juce::MidiMessage::noteOn(1, note, 0.8f), 0);
                if (b == 19)
                    midi.addEvent(juce::MidiMessage::noteOff(1, note), 0);
                buffer.clear();
                plugin->processBlock(buffer, midi);
                const float peak = buffer.getMagnitude(0, 512);
                loudest = std::isfinite(peak) ? juce::jmax(loudest, peak) : 1.0e9f;
            }
            return loudest;
        };

        param->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN());
        play(60);
        const auto doc = HostState(save(*plugin)).velmor();
        ASSERT_NE(doc, nullptr);
        EXPECT_FALSE(doc->toString().contains("\"nan\"")) << id;

        param->setValueNotifyingHost(before);
        const float loudest = play(62);
        EXPECT_GT(loudest, 0.05f) << id;
        EXPECT_LT(loudest, 1.0f) << id;
        plugin->releaseResources();
    }
}

// A stored state nested tens of thousands of elements deep, restored through
// the bundle as a host does it: refused whole, without running out of stack.
TEST(HostedPluginState, deeplyNestedStateIsRefused)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    setNormalised(*plugin, "cutoff", 0.3f);
    const HostState saved(save(*plugin));
    const auto before = document(*plugin);

    std::string text = "<VelmorState>";
    for (int i = 0; i < 30000; ++i)
        text += "<PARAMS>";
    juce::MemoryOutputStream block;
    block.writeInt(0x21324356);
    block.writeInt(static_cast<int>(text.size()));
    block.write(text.data(), text.size());
    block.writeByte(0);
    // The wrapper's own data behind the plug-in's block, as it was saved.
    const auto size = saved.velmorBlockSize();
    block.write(static_cast<const char*>(saved.component.getData()) + size, saved.component.getSize() - size);

    restore(*plugin, saved.withComponent(block.getMemoryBlock()));
    EXPECT_EQ(document(*plugin), before);
}
