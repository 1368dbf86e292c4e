#pragma once

#include "FilterLanes.h"
#include "Voice.h"
#include "VoiceParams.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <vector>

class SynthEngine;

namespace synth
{
// Every voice plays every note on every channel.
class Sound : public juce::SynthesiserSound
{
public:
    bool appliesToNote(int) override { return true; }
    bool appliesToChannel(int) override { return true; }
};

// The framework's synthesiser in Poly mode. In Mono and Legato everything
// plays on the first voice, with a stack of held keys so that releasing the
// newest key falls back to the previous one.
class VoiceAllocator : public juce::Synthesiser
{
public:
    explicit VoiceAllocator(SynthEngine& owner);

    void noteOn(int midiChannel, int midiNoteNumber, float velocity) override;
    void noteOff(int midiChannel, int midiNoteNumber, float velocity, bool allowTailOff) override;
    void allNotesOff(int midiChannel, bool allowTailOff) override;
    void handleSustainPedal(int midiChannel, bool isDown) override;

    // A block without MIDI, as the framework renders one, without its lock:
    // the lock guards the voice and sound lists, which change only while the
    // engine is prepared, never during processing.
    void renderWithoutEvents(juce::AudioBuffer<float>& buffer, int numSamples)
    {
        if (buffer.getNumChannels() > 0 && numSamples > 0)
            renderVoices(buffer, 0, numSamples);
    }

    bool isMonoHandlingActive() const noexcept;
    juce::CriticalSection& voiceLock() noexcept { return lock; }
    // A voice without the framework's lock, for the audio thread between
    // renders: the list changes only while the engine is prepared, never
    // during processing.
    const Voice* renderingVoice(int index) const noexcept
    {
        return static_cast<const Voice*>(voices.getUnchecked(index));
    }
    const std::vector<int>& getHeldNotes() const noexcept { return heldNotes; }
    int getMonoNote() const noexcept { return monoNote; }

protected:
    // Every sounding voice one control chunk at a time, their filters side
    // by side in shared vector lanes.
    void renderVoices(juce::AudioBuffer<float>& buffer, int startSample, int numSamples) override;
    using juce::Synthesiser::renderVoices;

    // The framework's stealing rules, without the heap list the framework
    // builds for every stolen note.
    juce::SynthesiserVoice* findVoiceToSteal(juce::SynthesiserSound* soundToPlay, int midiChannel,
                                             int midiNoteNumber) const override;

private:
    // Moves on when the engine's parameter snapshot or the mod wheel changed
    // since the last render; never 0.
    std::uint32_t parameterGeneration() noexcept;
    Voice* firstVoice() const noexcept;
    void removeHeld(int note) noexcept;

    SynthEngine& engine;
    FilterLanes filterLanes;
    VoiceParams generationParams;
    float generationWheel = 0.0f;
    std::uint32_t generation = 0;
    std::vector<int> heldNotes;
    int monoNote = -1;
    bool sustainDown = false;
    float lastVelocity = 0.8f;
};
} // namespace synth
