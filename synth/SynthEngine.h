#pragma once

#include "VoiceParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Placeholder seam: renders silence until the voice engine lands.
class SynthEngine
{
public:
    void prepare(double sampleRate, int maximumBlockSize);
    void render(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    // Lets every sounding voice fade out through its release.
    void releaseAllVoices() noexcept;

    synth::VoiceParams& parameters() noexcept { return params; }
    const synth::VoiceParams& parameters() const noexcept { return params; }

private:
    synth::VoiceParams params;
    double sampleRate = 48000.0;
};
