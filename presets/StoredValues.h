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

// Makes a parameter tree read from outside fit to become the live state: no
// non-finite values, and a "PARAM" with a "value" for every parameter (the
// default where it had none). The framework only writes values that changed,
// so without this an older block's gaps would be saved on as PARAMs without a
// value, which a user preset then loads as 0 instead of the default.
void prepareRestoredParams(juce::ValueTree& params, juce::AudioProcessorValueTreeState& state);
} // namespace velmor
