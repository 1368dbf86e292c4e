#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace synth
{
// The framework's reverb algorithm (eight parallel damped combs into four
// series all-passes per side, with the same tunings, gains, parameter
// smoothing and denormal guard), computed in the same order so its output
// matches juce::Reverb sample for sample. The delay lines wrap by comparison
// instead of an integer remainder.
class RoomReverb
{
public:
    using Parameters = juce::Reverb::Parameters;

    RoomReverb();

    void setParameters(const Parameters& newParams) noexcept;
    void setSampleRate(double sampleRate);
    void reset() noexcept;
    void processStereo(float* left, float* right, int numSamples) noexcept;
    // Advances the parameter glides as numSamples of processing would.
    void skip(int numSamples) noexcept;

private:
    static constexpr int numCombs = 8, numAllPasses = 4;
    static constexpr int maxRun = 128; // samples worked on as one run

    // Every line's place for the next run, and the combs' damping states.
    struct Run
    {
        float* combs[2][numCombs];
        float* allPasses[2][numAllPasses];
        alignas(32) float last[2][numCombs];
    };
    // Out of line and not unrolled: little arithmetic, but inlined for 24
    // lines it is code that a short block has to fetch again every time.
    void beginRuns(int n, Run& run) noexcept;
    void endRuns(int n, const Run& run) noexcept;
    void processRuns(float* left, float* right, int numSamples) noexcept;
    void processGeneric(float* left, float* right, int numSamples) noexcept;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __attribute__((target("avx2"))) void processAvx2(float* left, float* right, int numSamples) noexcept;
#endif

    struct Line
    {
        std::vector<float> buffer; // size samples, then maxRun spare
        int size = 0, index = 0;
        float last = 0.0f; // the comb's damping state

        void setSize(int newSize);
        void clear() noexcept;
        // The next n (up to maxRun, at most size) samples as one contiguous
        // stretch; endRun stores them back and moves on.
        float* beginRun(int n) noexcept;
        void endRun(int n) noexcept;
    };

    Parameters parameters;
    float gain = 0.015f;
    int runLength = maxRun; // no line shorter: see processRuns
    Line comb[2][numCombs];
    Line allPass[2][numAllPasses];
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
};
} // namespace synth
