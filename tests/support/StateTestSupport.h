#pragma once

#include "ProcessorFixture.h"
#include "platform/Platform.h"
#include "plugin/PresetRef.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace testing_support
{
// A private, empty settings folder for the lifetime of a test. Its name is
// unique because ctest runs tests as parallel processes sharing one temp folder.
class ScopedSettingsFolder
{
public:
    // In the system's temporary folder, or in `parent` when one is given.
    explicit ScopedSettingsFolder(const juce::File& parent = {})
        : folder((parent == juce::File() ? juce::File::getSpecialLocation(juce::File::tempDirectory) : parent)
                     .getChildFile("velmor-settings-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        platform::setSettingsFolderOverride(folder);
    }
    ~ScopedSettingsFolder()
    {
        platform::clearSettingsFolderOverride();
        folder.deleteRecursively();
    }
    ScopedSettingsFolder(const ScopedSettingsFolder&) = delete;
    ScopedSettingsFolder& operator=(const ScopedSettingsFolder&) = delete;

    juce::File file(const juce::String& name) const { return folder.getChildFile(name); }

    const juce::File folder;
};

inline juce::RangedAudioParameter& parameter(VelmorSynthAudioProcessor& p, const juce::String& id)
{
    auto* param = p.getParameterState().getParameter(id);
    EXPECT_NE(param, nullptr) << id;
    return *param;
}

inline float defaultPlain(const juce::RangedAudioParameter& param)
{
    return param.convertFrom0to1(param.getDefaultValue());
}

inline std::vector<juce::RangedAudioParameter*> rangedParameters(VelmorSynthAudioProcessor& p)
{
    std::vector<juce::RangedAudioParameter*> result;
    for (auto* base : p.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*>(base))
            result.push_back(ranged);
    return result;
}

// Moves every parameter to its own value away from the default, different for
// each seed, so a value that is lost or taken from the wrong place shows.
inline void setDistinctiveValues(VelmorSynthAudioProcessor& p, float seed)
{
    int i = 0;
    for (auto* param : rangedParameters(p))
    {
        const float v = std::fmod(0.113f + seed + 0.171f * static_cast<float>(i++), 1.0f);
        // Snapped first: a switch would otherwise keep the unsnapped normalised value.
        param->setValueNotifyingHost(param->convertTo0to1(param->convertFrom0to1(v)));
    }
}

inline std::vector<float> normalisedValues(VelmorSynthAudioProcessor& p)
{
    std::vector<float> values;
    for (auto* param : rangedParameters(p))
        values.push_back(param->getValue());
    return values;
}

inline void expectSameValues(const std::vector<float>& actual, const std::vector<float>& expected,
                             VelmorSynthAudioProcessor& p)
{
    ASSERT_EQ(actual.size(), expected.size());
    const auto params = rangedParameters(p);
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << params[i]->getParameterID().toStdString();
}

inline bool allValuesFinite(VelmorSynthAudioProcessor& p)
{
    for (auto* param : rangedParameters(p))
        if (!std::isfinite(param->getValue()) ||
            !std::isfinite(p.getParameterState().getRawParameterValue(param->getParameterID())->load()))
            return false;
    return true;
}

inline velmor::PresetRef presetRef(VelmorSynthAudioProcessor& p)
{
    return velmor::readPresetRef(p.getParameterState().state);
}

inline void writeRef(VelmorSynthAudioProcessor& p, const velmor::PresetRef& ref)
{
    auto tree = p.getParameterState().state;
    velmor::writePresetRef(ref, tree, nullptr);
}

inline juce::MemoryBlock saveState(VelmorSynthAudioProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation(block);
    return block;
}

inline void restoreState(VelmorSynthAudioProcessor& p, const juce::MemoryBlock& block)
{
    p.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}

inline std::unique_ptr<juce::XmlElement> stateXml(VelmorSynthAudioProcessor& p)
{
    const auto block = saveState(p);
    return juce::AudioProcessor::getXmlFromBinary(block.getData(), static_cast<int>(block.getSize()));
}

inline juce::MemoryBlock blockFromXmlText(const juce::String& text)
{
    juce::MemoryBlock block;
    if (const auto xml = juce::parseXML(text))
        juce::AudioProcessor::copyXmlToBinary(*xml, block);
    return block;
}

// What the processor tells the host.
struct HostNotifications : juce::AudioProcessorListener
{
    explicit HostNotifications(juce::AudioProcessor& p) : processor(p) { processor.addListener(this); }
    ~HostNotifications() override { processor.removeListener(this); }

    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
        nonParameterChanges += details.nonParameterStateChanged ? 1 : 0;
    }

    juce::AudioProcessor& processor;
    int programChanges = 0;
    int nonParameterChanges = 0;
};
// A processor over a private settings folder, reopened as a new instance would.
struct UserPresetFolderTest : ::testing::Test
{
    ScopedSettingsFolder settings;
    std::unique_ptr<VelmorSynthAudioProcessor> processor = std::make_unique<VelmorSynthAudioProcessor>();
    UserPresetStore& store() { return processor->getUserPresets(); }
    juce::File presetFile() const { return settings.file("UserPresets.xml"); }
    juce::File backupFile() const { return settings.file("UserPresets.xml.bak"); }

    // A fresh processor reading whatever the folder now holds.
    void reopen() { processor = std::make_unique<VelmorSynthAudioProcessor>(); }
};
} // namespace testing_support
