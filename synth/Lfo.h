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
    void render(int numSamples, int wave, float rateHz) noexcept;

    // Value at a sample of the last rendered block, clamped to the block.
    float valueAt(int sampleIndex) const noexcept
    {
        if (blockLength <= 0)
            return 0.0f;
        const int i = sampleIndex < 0 ? 0 : (sampleIndex >= blockLength ? blockLength - 1 : sampleIndex);
        return buffer[static_cast<size_t>(i)];
    }
    const std::vector<float>& values() const noexcept { return buffer; }
    int getBlockLength() const noexcept { return blockLength; }
    float getHeldValue() const noexcept { return held; }

private:
    std::vector<float> buffer;
    int blockLength = 0;
    double sampleRate = 48000.0;
    double phase = 0.0;
    float held = 0.0f;
    // Fixed seed: the S&H sequence is the same after every instance creation.
    juce::Random random{12345};
};
} // namespace synth
