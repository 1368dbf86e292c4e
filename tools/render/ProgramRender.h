#pragma once

#include "RegisterPhrase.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <optional>
#include <utility>
#include <vector>

// Renders factory programs through the real processor and measures them.
namespace render
{
struct Measurement
{
    float peakDb = -120.0f; // sample peak over both channels, dBFS
    float rmsDb = -120.0f;  // RMS over the sounding part, dBFS
    float centroidHz = 0.0f;
};

// Parameter values in plain units, applied after the program is chosen.
using Overrides = std::vector<std::pair<juce::String, float>>;

struct RenderSettings
{
    double sampleRate = 48000.0;
    std::optional<juce::int64> seed; // repeatable start phases and noise
    Overrides overrides;
};

// Sets each override; false (and nothing set) when an ID names no parameter.
bool applyOverrides(VelmorSynthAudioProcessor& processor, const Overrides& overrides);

// Plays the events at 120 bpm with a running play head at the given velocity,
// then tailSeconds of silence.
juce::AudioBuffer<float> renderEvents(VelmorSynthAudioProcessor& processor,
                                      const std::vector<NoteEvent>& events, double endBeat, double sampleRate,
                                      double tailSeconds = 2.0, int velocity = 100);

// At 120 bpm and velocity 100: C4, E4, G4 as quarter notes, then the C major
// triad held for three beats, then two seconds of tail.
juce::AudioBuffer<float> renderDemoPhrase(VelmorSynthAudioProcessor& processor, double sampleRate);

// The sounding part runs from the start to the last sample within 40 dB of
// the peak, so a short pluck is not judged by the silence after it.
Measurement measure(const juce::AudioBuffer<float>& audio, double sampleRate);

// How far the steepest sample-to-sample step in the first 3 ms of a note
// rises above the steepest step from 10 to 60 ms, in dB. A jump in level (a
// click) reads 10 dB or more (a zero attack on a soft tone reads 10 to 23); a
// ramped onset, or a wave whose own edges are as steep, reads near 0.
float onsetBurstDb(const juce::AudioBuffer<float>& note, double sampleRate);

// One program's figures, on the fixed phrase and in its own register.
struct ProgramReport
{
    int program = 0;
    juce::String name, category;
    Measurement phrase;
    double phraseLufs = -70.0;
    Register reg = Register::chords;
    float registerPeakDb = -120.0f;
    double registerLufs = -70.0;
    float chordPeakDb = -120.0f; // four-note chord at velocity 100
    float onsetDb = 0.0f;        // the worst of a few start phases
    juce::String classification;
};

ProgramReport measureProgram(int program, const RenderSettings& settings);

// Writes a 24-bit stereo WAV, replacing any file of that name.
bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

// Renders every factory program's phrase to "<dir>/<NNN> <name>.wav", prints
// one line per program and, when reportCsv is given, writes the table there.
// Returns the process exit code.
int renderAllPrograms(const juce::File& dir, const RenderSettings& settings, const juce::File& reportCsv);
} // namespace render
