#pragma once

#include "HostTestPaths.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host_testing
{
// Loads the built bundle exactly as a VST3 host does.
inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin(double sampleRate = 48000.0, int blockSize = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VELMOR_VST3_PATH);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
    return instance;
}

inline juce::PluginDescription describePlugin()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VELMOR_VST3_PATH);
    return found.isEmpty() ? juce::PluginDescription() : *found[0];
}

// The VST3 parameter ID a host sees for one of the plug-in's text IDs.
inline juce::String hostParameterId(const juce::String& id)
{
    return juce::String(static_cast<int>(id.hashCode() & 0x7fffffff));
}

inline juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& plugin, const juce::String& id)
{
    const auto hostId = hostParameterId(id);
    for (auto* p : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
            if (withId->getParameterID() == hostId)
                return p;
    return nullptr;
}
// Sets a parameter of the hosted plug-in by its text ID, as a host's automation does.
inline void setNormalised(juce::AudioPluginInstance& plugin, const juce::String& id, float v)
{
    auto* p = findParameter(plugin, id);
    ASSERT_NE(p, nullptr) << id;
    p->setValueNotifyingHost(v);
}
} // namespace host_testing
