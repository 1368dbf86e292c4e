#pragma once

#include "HostTestPaths.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host_testing
{
// Loads the built LV2 bundle as an LV2 host does: by its URI, from the folder
// that holds the bundle.
inline std::unique_ptr<juce::AudioPluginInstance> loadLv2Plugin(double sampleRate = 48000.0,
                                                                int blockSize = 512)
{
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins(juce::FileSearchPath(VELMOR_LV2_FOLDER), true, false);
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VELMOR_LV2_URI);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription(*found[0], sampleRate, blockSize, error);
}

inline juce::PluginDescription describeLv2Plugin()
{
    juce::LV2PluginFormat format;
    format.searchPathsForPlugins(juce::FileSearchPath(VELMOR_LV2_FOLDER), true, false);
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, VELMOR_LV2_URI);
    return found.isEmpty() ? juce::PluginDescription() : *found[0];
}

// The plug-in's own state block inside a saved LV2 state, which the LV2
// bundle keeps as one encoded text property.
inline juce::String encodedBlockIn(const juce::String& turtle)
{
    const auto afterKey = turtle.fromFirstOccurrenceOf("StateString>", false, false);
    return afterKey.fromFirstOccurrenceOf("\"", false, false).upToFirstOccurrenceOf("\"", false, false);
}
} // namespace host_testing
