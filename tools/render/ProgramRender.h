#pragma once

#include "plugin/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The demo phrase every factory program is judged by, and its measurements.
namespace render
{
struct Measurement
{
    float peakDb = -120.0f; // sample peak over both channels, dBFS
    float rmsDb = -120.0f;  // RMS over the sounding part, dBFS
    float centroidHz = 0.0f;
};

// At 120 bpm and velocity 100: C4, E4, G4 as quarter notes, then the C major
// triad held for three beats, then two seconds of tail. The play head runs,
// so the arpeggiator has a beat grid.
juce::AudioBuffer<float> renderDemoPhrase(VelmorSynthAudioProcessor& processor, double sampleRate);

// The sounding part runs from the start to the last sample within 40 dB of
// the peak, so a short pluck is not judged by the silence after it.
Measurement measure(const juce::AudioBuffer<float>& audio, double sampleRate);

// Writes a 24-bit stereo WAV, replacing any file of that name.
bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Renders every factory program to "<dir>/<NNN> <name>.wav" and prints one
// line per program. Returns the process exit code.
int renderAllPrograms(const juce::File& dir, double sampleRate);
} // namespace render
