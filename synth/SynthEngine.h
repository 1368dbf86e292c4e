#pragma once

#include "EngineDisplayState.h"
#include "Lfo.h"
#include "PingPongDelay.h"
#include "ReverbStage.h"
#include "StereoChorus.h"
#include "VoiceAllocator.h"
#include "VoiceParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

namespace synth
{
class Voice;
}

// Renders one block: MIDI through the allocator into the eight voices, then
// chorus, delay, reverb, the smoothed output volume and the soft clipper.
// Everything here runs on the audio thread; only the display state is read
// from elsewhere.
class SynthEngine
{
public:
    static constexpr int numVoices = 8;

    SynthEngine();

    void prepare(double sampleRate, int maximumBlockSize);
    void render(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;
    // All notes off on every channel, with tail-off.
    void releaseAllVoices() noexcept;
    // Seeds every voice's generator (start phases, noise) so that a render can
    // be repeated sample for sample; kept across prepare. Without a seed each
    // voice draws from a random seed, as the plug-in does.
    void setRandomSeed(juce::int64 seed);

    synth::VoiceParams& parameters() noexcept { return params; }
    const synth::VoiceParams& parameters() const noexcept { return params; }

    const EngineDisplayState& displayState() const noexcept { return display; }
    float getModWheel() const noexcept { return modWheel; }
    int getNoteCounter() const noexcept { return noteCounter; }
    std::uint32_t nextNoteSerial() noexcept { return static_cast<std::uint32_t>(++noteCounter); }
    float lfoValueAt(int sampleIndex) const noexcept { return lfo.valueAt(sampleIndex); }
    const synth::Lfo& getLfo() const noexcept { return lfo; }
    double getSampleRate() const noexcept { return sampleRate; }
    float currentOutputGain() const noexcept { return outputGain.getCurrentValue(); }
    // The largest magnitude of the last render's output on channel 0 or 1 (a
    // mono output reports its one channel twice); NaN if a sample was.
    float outputPeak(int channel) const noexcept { return lastPeak[channel > 0 ? 1 : 0]; }

    synth::VoiceAllocator& allocator() noexcept { return voiceAllocator; }
    const synth::VoiceAllocator& allocator() const noexcept { return voiceAllocator; }
    // Voice i of the allocator, or nullptr before prepare.
    const synth::Voice* voice(int index) const noexcept;

private:
    static float gainFor(float volumeDb) noexcept;
    void publishDisplay() noexcept;

    synth::VoiceAllocator voiceAllocator;
    synth::VoiceParams params;
    double sampleRate = 48000.0;
    int lastPlayMode = 0;
    synth::Lfo lfo;
    float modWheel = 0.0f;
    int noteCounter = 0;
    StereoChorus chorus;
    PingPongDelay delay;
    ReverbStage reverb;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain{0.0f};
    float gainVolume = 0.0f, gainLinear = 1.0f; // the last volume and its linear factor
    float lastPeak[2] = {};
    // The display is polled a few dozen times a second: short blocks publish
    // it once this many samples have passed, or when the block brought MIDI.
    static constexpr int displayInterval = 128;
    int samplesSinceDisplay = displayInterval;
    EngineDisplayState display;
    bool seeded = false;
    juce::int64 randomSeed = 0;
};
