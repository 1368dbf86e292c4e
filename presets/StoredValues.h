#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Plain values read back from saved states, user presets and A/B snapshots.
// "nan" and "inf" parse as numbers, so a damaged file could otherwise push a
// non-finite value into a parameter and from there into the engine.
namespace velmor
{
inline const juce::Identifier paramType{"PARAM"};
inline const juce::Identifier paramIdProperty{"id"};
inline const juce::Identifier paramValueProperty{"value"};

// The parameter's default in plain units, snapped to its range.
float defaultPlainValue(const juce::RangedAudioParameter& parameter);

// A stored value as a plain number; the parameter's default when it is not finite.
float finiteOrDefault(const juce::var& stored, const juce::RangedAudioParameter& parameter);

// Replaces every non-finite "value" of the "PARAM" children that name a
// parameter of the state by that parameter's default, without undo.
void replaceNonFiniteValues(juce::ValueTree& params, juce::AudioProcessorValueTreeState& state);
} // namespace velmor
