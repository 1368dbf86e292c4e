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

    // The lines side by side: comb j of side c is line c * numCombs + j, and
    // all-pass j of side c follows the combs at combLines + c * numAllPasses + j.
    static constexpr int combLines = 2 * numCombs, numLines = combLines + 2 * numAllPasses;

    // Every line's stretch for the next run (see beginRuns).
    struct Run
    {
        float* line[numLines];
        bool wraps = false; // some stretch passes its ring's end
    };
    // A run of n samples (at most runLength): each line's next n samples as
    // one contiguous stretch. A stretch that passes the ring's end continues
    // into the spare space behind it, which holds a copy of the ring's start
    // for the run; endRuns hands it back and moves every line on.
    void setLineSize(int line, int newSize);
    void beginRuns(int n, Run& run) noexcept;
    void endRuns(int n, const Run& run) noexcept;
    void processRuns(float* left, float* right, int numSamples) noexcept;
    void processGeneric(float* left, float* right, int numSamples) noexcept;
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    __attribute__((target("avx2"))) void processAvx2(float* left, float* right, int numSamples) noexcept;
#endif

    Parameters parameters;
    float gain = 0.015f;
    int runLength = maxRun;               // the longest run: no line is shorter (see processRuns)
    std::vector<float> storage[numLines]; // each line's ring, then maxRun spare
    float* ring[numLines] = {};
    int size[numLines] = {};
    int position[numLines] = {};
    alignas(32) float combState[2][numCombs] = {}; // the combs' damping states
    juce::SmoothedValue<float> damping, feedback, dryGain, wetGain1, wetGain2;
    // The five glides' values for a run, kept while all five rest: how many
    // samples already hold the resting values, and those values.
    static constexpr int numGlides = 5;
    void fillGlides(int n) noexcept;
    alignas(32) float glides[numGlides][maxRun] = {};
    int steadyLength = 0;
    float steadyValues[numGlides] = {};
};
} // namespace synth
