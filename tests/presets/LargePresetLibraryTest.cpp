// A library of thousands of user presets, as a musician builds over the years.
#include "StateTestSupport.h"

#include "presets/UserPresetStore.h"

#include "HeapUse.h"

using namespace testing_support;

namespace
{
// The framework's text of one preset of the processor's parameters, named `name`.
juce::String presetElementText(VelmorSynthAudioProcessor& processor, const juce::String& name)
{
    // copyState() hands back a separate tree, so stripping the root's properties here leaves the
    // processor's own state alone.
    auto values = processor.getParameterState().copyState();
    values.removeAllProperties(nullptr);
    juce::ValueTree preset("Preset");
    preset.setProperty("name", name, nullptr);
    preset.appendChild(values, nullptr);
    juce::XmlElement root("UserPresets");
    // addChildElement() takes ownership of the element, hence the release().
    root.addChildElement(preset.createXml().release());
    const auto text = root.toString(juce::XmlElement::TextFormat().withoutHeader());
    // Both cuts leave out the line break and indent around the element, so the result runs from
    // "<Preset" to its closing tag and callers add "\r\n  " themselves.
    return text.fromFirstOccurrenceOf("\r\n  ", false, false)
        .upToLastOccurrenceOf("\r\n</UserPresets>", false, false);
}
} // namespace

TEST(LargePresetLibrary, fiveThousandPresetsStayCompactAndOneSaveRewritesNoneOfThem)
{
    const ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
    setDistinctiveValues(processor, 0.2f);
    const auto element = presetElementText(processor, "NAME");
    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<UserPresets>";
    // Names follow the index, so i = 4321 gives "Preset 4321", which the checks below look up at
    // position 4321.
    for (int i = 0; i < 5000; ++i)
        text << "\r\n  " << element.replace("name=\"NAME\"", "name=\"Preset " + juce::String(i) + "\"");
    text << "\r\n</UserPresets>\r\n";
    const auto file = settings.file("UserPresets.xml");
    ASSERT_TRUE(file.replaceWithData(text.getData(), text.getDataSize()));
    ASSERT_GT(file.getSize(), 10 * 1024 * 1024);

    // The generated text is alive at both readings and cancels out; the difference is what the
    // store itself keeps.
    const auto heapBefore = heapBytesInUse();
    auto store = std::make_unique<UserPresetStore>(processor.getStateGuard());
    const auto heapAfter = heapBytesInUse();
    EXPECT_LT(heapAfter - heapBefore, std::size_t{50} << 20)
        << "bytes kept for a " << file.getSize() << "-byte file";

    const auto names = store->getPresetNames();
    ASSERT_EQ(names.size(), 5000);
    EXPECT_EQ(names[4321], "Preset 4321");
    const auto params = store->getPresetState("Preset 2500");
    // One stored child per ranged parameter shows that a preset from the middle of the file comes
    // back complete, not just its name.
    EXPECT_EQ(params.getNumChildren(), static_cast<int>(rangedParameters(processor).size()));

    ASSERT_TRUE(store->savePreset("Newest"));
    const auto after = file.loadFileAsString();
    const auto before = text.toString();
    // The stored presets come back byte for byte, the new one after them.
    EXPECT_TRUE(after.startsWith(before.upToLastOccurrenceOf("\r\n</UserPresets>", false, false)));
    // No parameter has changed since the template was made, so the same helper yields exactly the
    // element the save must have appended.
    EXPECT_TRUE(after.endsWith(presetElementText(processor, "Newest") + "\r\n</UserPresets>\r\n"));
}
