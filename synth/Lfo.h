#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace synth
{
// The instrument's one free-running LFO. It renders a block of values that
// every voice reads at its own sample index; notes never restart it.
class Lfo
{
public:
    enum Wave : int
    {
        sine = 0,
        triangle = 1,
        saw = 2,
        square = 3,
        sampleAndHold = 4
    };

    void prepare(double sampleRate, int maximumBlockSize);
    // Advances the phase over the block. The values follow on first use, so
    // a block that no voice reads costs only the phase steps.
    void render(int numSamples, int wave, float rateHz) noexcept;

    // Value at a sample of the last rendered block, clamped to the block.
    float valueAt(int sampleIndex) const noexcept
    {
        if (blockLength <= 0)
            return 0.0f;
        if (!valuesReady)
            fillValues();
        const int i = sampleIndex < 0 ? 0 : (sampleIndex >= blockLength ? blockLength - 1 : sampleIndex);
        return buffer[static_cast<size_t>(i)];
    }
    const std::vector<float>& values() const noexcept
    {
        if (!valuesReady)
            fillValues();
        return buffer;
    }
    int getBlockLength() const noexcept { return blockLength; }
    float getHeldValue() const noexcept { return held; }

private:
    void fillValues() const noexcept;

    // The block's values, derived from its phases and S&H changes when first read.
    mutable std::vector<float> buffer;
    mutable bool valuesReady = true;
    std::vector<double> phases; // the phase at every sample of the block
    std::vector<int> wraps;     // samples after which the phase wrapped
    std::vector<float> heldAfterWrap;
    float heldAtStart = 0.0f;
    int wrapCount = 0;
    int blockWave = 0;
    int blockLength = 0;
    double sampleRate = 48000.0;
    double phase = 0.0;
    float held = 0.0f;
    // Fixed seed: the S&H sequence is the same after every instance creation.
    juce::Random random{12345};
};
} // namespace synth
