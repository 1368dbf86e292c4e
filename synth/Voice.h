#pragma once

#include "VoiceEnvelope.h"
#include "VoiceFilter.h"
#include "VoiceRandom.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>
#include <limits>

class SynthEngine;

namespace synth
{
class FilterLanes;
}

namespace synth
{
// One note: two unison oscillator banks, sub, noise, filter, two envelopes,
// glide, pitch envelope, bend and vibrato. Pitch-dependent values (phase
// increments, filter coefficients) are recomputed every 16 samples.
class Voice : public juce::SynthesiserVoice
{
public:
    static constexpr int maxUnison = 8;
    static constexpr int controlInterval = 16;
    // Keeps every oscillator below the Nyquist frequency, so one subtraction
    // always wraps the phase.
    static constexpr double maxIncrement = 0.499;

    explicit Voice(SynthEngine& owner) noexcept;

    bool canPlaySound(juce::SynthesiserSound*) override { return true; }
    // The framework's isVoiceActive() without the virtual call, for the render.
    bool isPlaying() const noexcept { return getCurrentlyPlayingNote() >= 0; }
    void startNote(int midiNoteNumber, float velocity, juce::SynthesiserSound*,
                   int currentPitchWheelPosition) override;
    void stopNote(float velocity, bool allowTailOff) override;
    void pitchWheelMoved(int newPitchWheelValue) override;
    void controllerMoved(int, int) override {}
    void renderNextBlock(juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;
    using juce::SynthesiserVoice::renderNextBlock;

    // Rendering in steps, so that the engine can run every voice's filter
    // side by side: beginRender once per call (false: nothing to render),
    // then per control chunk the control tick, the source (oscillators,
    // envelopes, sub and noise), the filter, here or in shared lanes, and
    // finishChunk, which returns false when the voice ended. The per-call
    // values are derived again unless the voice was last prepared for the
    // same parameter generation (see VoiceAllocator; 0 always prepares).
    bool beginRender(int numChannels, std::uint32_t parameterGeneration = 0) noexcept
    {
        const bool fading = !isPlaying() && fadeSamples >= 1;
        if ((!isPlaying() && !fading) || numChannels < 1)
            return false;
        if (parameterGeneration == 0 || parameterGeneration != preparedGeneration)
        {
            prepareRender();
            preparedGeneration = parameterGeneration;
        }
        return true;
    }
    // The control ticks of voices at one sample, interleaved step by step.
    static void tickVoices(Voice* const* voices, int count, int sampleIndex) noexcept;
    void renderSource(int len) noexcept;
    bool sourceFills(int len) const noexcept { return chunk.produced == len; }
    int sourceLanes() const noexcept { return chunk.linked ? 1 : 2; }
    void filterSource() noexcept;
    void addSourceTo(FilterLanes& lanes) noexcept;
    bool finishChunk(juce::AudioBuffer<float>& buffer, int start) noexcept;

    void changeNote(int midiNoteNumber, float velocity, bool retrigger, bool glide) noexcept;
    void releaseEnvelopes() noexcept;
    // Start phases and noise come from this generator; seeded for repeatable renders.
    void seedRandom(juce::int64 seed) noexcept { random.setSeed(seed); }

    std::uint32_t getNoteSerial() const noexcept { return noteSerial; }
    float getCurrentCutoff() const noexcept { return currentCutoff; }
    const VoiceEnvelope& ampEnvelope() const noexcept { return ampEnv; }
    const VoiceEnvelope& filterEnvelope() const noexcept { return filterEnv; }
    const VoiceFilter& filter() const noexcept { return voiceFilter; }
    double getCurrentPitch() const noexcept { return currentPitch; }
    double getPitchEnvelopeLevel() const noexcept { return pitchEnvLevel; }
    float getBend() const noexcept { return bend; }
    int getFadeSamples() const noexcept { return fadeSamples; }
    int getFadeLength() const noexcept { return fadeLength; }
    double getOsc1Phase(int unisonIndex) const noexcept { return phase1[unisonIndex]; }
    double getOsc1Increment(int unisonIndex) const noexcept { return inc1[unisonIndex]; }
    float getUnisonGain(int unisonIndex, int channel) const noexcept
    {
        return channel == 0 ? gainL[unisonIndex] : gainR[unisonIndex];
    }
    float getUnisonDetune(int unisonIndex) const noexcept { return detune[unisonIndex]; }

private:
    void loadEnvelopes() noexcept;
    // What a control tick has to recompute, and the powers of two it needs.
    struct TickPlan
    {
        bool increments = false, filter = false;
        double pitchExponent = 0.0, cutoffExponent = 0.0;
    };
    TickPlan planTick(int sampleIndex) noexcept;
    static void tickVoicesGeneric(Voice* const* voices, int count, int sampleIndex) noexcept;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    static void tickVoicesAvx2(Voice* const* voices, int count, int sampleIndex) noexcept;
#endif
    void updateIncrements(double noteRatio) noexcept;
    // The filter's cutoff in Hz for this tick, clamped to its range.
    float filterCutoff(double cutoffExponent) noexcept;
    void prepareRender() noexcept;
    // A note event: velocity, pitch, rate and envelope stage feed the
    // per-call values and the control ticks, which are derived afresh.
    void forgetPreparation() noexcept
    {
        preparedGeneration = 0;
        steadyGeneration = 0;
    }

    std::uint32_t noteSerial = 0;
    float currentCutoff = 1000.0f;
    SynthEngine& engine;
    int note = 60;
    double currentPitch = 60.0;
    double targetPitch = 60.0;
    double glideTimeConstant = 0.0;
    int samplesSinceControl = 0;
    float velocity = 1.0f;
    float bend = 0.0f;
    double pitchEnvLevel = 0.0;
    alignas(32) double phase1[maxUnison] = {};
    alignas(32) double phase2[maxUnison] = {};
    double subPhase = 0.0;
    VoiceRandom random;
    VoiceEnvelope ampEnv;
    VoiceEnvelope filterEnv;
    float filterEnvOutput = 0.0f;
    int fadeSamples = 0;
    int fadeLength = 144;
    VoiceFilter voiceFilter;

    // One control chunk between its steps: the filter's input (then output)
    // and the gain per sample.
    struct Chunk
    {
        alignas(32) float left[controlInterval] = {};
        alignas(32) float right[controlInterval] = {};
        alignas(32) float gain[controlInterval] = {};
        int produced = 0;
        bool ended = false;
        bool linked = false;
    } chunk;

    // Per-render values, derived from the snapshot once per call or per tick.
    int unison = 1;
    float pulseWidth = 0.5f;
    float vibratoDepth = 0.0f;
    bool osc2On = false;
    bool centred = true; // every unison voice at equal left and right gain
    float velocityGain = 1.0f;
    alignas(32) float detune[maxUnison] = {};
    alignas(32) float gainL[maxUnison] = {};
    alignas(32) float gainR[maxUnison] = {};
    // Pan gains times oscillator level and the unison normalisation.
    alignas(32) float mix1L[maxUnison] = {};
    alignas(32) float mix1R[maxUnison] = {};
    alignas(32) float mix2L[maxUnison] = {};
    alignas(32) float mix2R[maxUnison] = {};
    alignas(32) double inc1[maxUnison] = {};
    alignas(32) double inc2[maxUnison] = {};
    alignas(32) float invInc1[maxUnison] = {};
    alignas(32) float invInc2[maxUnison] = {};
    double subInc = 0.0;
    // Frequency ratios of each unison voice and the sub to the played pitch.
    alignas(32) double ratio1[maxUnison] = {};
    alignas(32) double ratio2[maxUnison] = {};
    alignas(32) double invRatio1[maxUnison] = {};
    alignas(32) double invRatio2[maxUnison] = {};
    double subRatio = 0.5;
    double ratesFor = 0.0, hzToIncrement = 440.0 / 48000.0; // 440 Hz / sample rate

    // The snapshot values the unison layout was last derived from: the
    // powers of two and square roots are redone only when one changes.
    struct Layout
    {
        int unison = -1;
        float detune = 0, width = 0, fine1 = 0, semi1 = 0, fine2 = 0, semi2 = 0, level1 = 0, level2 = 0;
        bool operator==(const Layout& o) const noexcept
        {
            return unison == o.unison && detune == o.detune && width == o.width && fine1 == o.fine1 &&
                   semi1 == o.semi1 && fine2 == o.fine2 && semi2 == o.semi2 && level1 == o.level1 &&
                   level2 == o.level2;
        }
    } layout;
    // What the last control tick derived the increments and the filter from.
    double tickPitch = std::numeric_limits<double>::quiet_NaN();
    double tickRate = 0.0;
    double tickSemitones = std::numeric_limits<double>::quiet_NaN();
    float tickCutoff = 0.0f, tickResonance = 0.0f;
    double filterRate = 0.0;
    // What the last tick found steady: the parameter generation it held for
    // (0: something was in motion), the bend and the filter envelope's term.
    std::uint32_t steadyGeneration = 0;
    float steadyBend = 0.0f, steadyEnvelopeTerm = 0.0f;
    float ampGainDb = 0.0f, ampGainLinear = 1.0f; // the last amp gain and its linear factor
    // The parameter generation the per-call values were derived for; a note
    // event clears it, since velocity, rate and envelope stage feed them too.
    std::uint32_t preparedGeneration = 0;
};
} // namespace synth
