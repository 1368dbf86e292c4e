#include "SynthEngine.h"

void SynthEngine::prepare(double newSampleRate, int) { sampleRate = newSampleRate; }

void SynthEngine::render(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) noexcept
{
    if (!buffer.hasBeenCleared())
        buffer.clear();
}

void SynthEngine::releaseAllVoices() noexcept {}
