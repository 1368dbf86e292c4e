#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <utility>
#include <vector>

// One record of the factory bank: the parameters it sets, in plain units (a
// choice's index, 0 or 1 for a switch). Every parameter it leaves out takes its
// default when the preset is applied.
struct FactoryPreset
{
    const char* name;
    const char* category;
    std::vector<std::pair<const char*, float>> values;
};

const std::vector<FactoryPreset>& getFactoryPresets();
int getNumFactoryPresets();
juce::String getFactoryPresetName(int index);
juce::String getFactoryPresetCategory(int index);
juce::StringArray getFactoryPresetCategories();
// A program by number, or by name without regard to case, as the tools take it
// on their command lines: 0 for an empty text, -1 when there is no such program.
int findFactoryPreset(const juce::String& numberOrName);

// Resets every parameter but the keep-set to its default, then sets the
// record's values (snapped to each range), notifying listeners and the host.
void applyFactoryPreset(juce::AudioProcessorValueTreeState& state, const FactoryPreset& preset);
