#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The classification of a factory program as the editor would show it: its
// envelope shape, then every tag after the shape, e.g. "FADES CHORDS REVERB".
juce::String describeFactoryProgram(const juce::AudioProcessorValueTreeState& state, int program);
