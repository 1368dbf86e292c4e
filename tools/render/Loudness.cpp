/*
 * Measures gated loudness in three steps: filter each channel and sum the squares per sample,
 * average that power over overlapping 400 ms blocks, then average the blocks twice. The first
 * average uses the absolute gate and its result sets the relative gate for the second. Averages
 * are taken on power, and loudnessOf converts to LUFS only for comparing and for the result.
 */
#include "Loudness.h"

#include <cmath>
#include <vector>

namespace render
{
namespace
{
constexpr double absoluteGate = -70.0; // LUFS
constexpr double relativeGate = -10.0; // LU below the ungated mean

// Second-order filter in transposed direct form II, with a0 already divided out. The factories
// below fill the coefficients by position, so the order b0, b1, b2, a1, a2 must stay.
struct Biquad
{
    double b0, b1, b2, a1, a2;
    double z1 = 0.0, z2 = 0.0;

    double process(double x) noexcept
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two K-weighting stages at any sample rate, from their analogue
// prototypes (a +4 dB shelf near 1.7 kHz, then a high-pass near 38 Hz); at
// 48 kHz they give the coefficients the standard tabulates.
Biquad highShelf(double rate)
{
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(juce::MathConstants<double>::pi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad highPass(double rate)
{
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(juce::MathConstants<double>::pi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double loudnessOf(double meanSquare)
{
    // Digital silence has no logarithm; -1000 puts it below either gate.
    return meanSquare > 0.0 ? -0.691 + 10.0 * std::log10(meanSquare) : -1000.0;
}
} // namespace

double integratedLoudness(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const int length = audio.getNumSamples();
    // Channels after the second are ignored.
    const int channels = std::min(2, audio.getNumChannels());
    // Squared K-weighted signal, summed over the channels.
    std::vector<double> power(static_cast<size_t>(length), 0.0);
    for (int ch = 0; ch < channels; ++ch)
    {
        // New filters per channel start from zero state, so one channel's history does not leak
        // into the next.
        Biquad shelf = highShelf(sampleRate), pass = highPass(sampleRate);
        const float* in = audio.getReadPointer(ch);
        for (int i = 0; i < length; ++i)
        {
            const double y = pass.process(shelf.process(in[i]));
            power[static_cast<size_t>(i)] += y * y;
        }
    }

    const int blockLength = static_cast<int>(std::lround(0.4 * sampleRate));
    const int step = blockLength / 4;
    std::vector<double> blocks;
    // At 48 kHz a block is 19200 samples and the step 4800. An incomplete last block is dropped,
    // so a buffer shorter than 400 ms yields no blocks and returns -70.
    for (int start = 0; start + blockLength <= length; start += step)
    {
        double sum = 0.0;
        for (int i = start; i < start + blockLength; ++i)
            sum += power[static_cast<size_t>(i)];
        blocks.push_back(sum / blockLength);
    }

    const auto gatedMean = [&blocks](double gate, int& count)
    {
        double sum = 0.0;
        count = 0;
        for (const double z : blocks)
            if (loudnessOf(z) > gate)
            {
                sum += z;
                ++count;
            }
        return count > 0 ? sum / count : 0.0;
    };
    int count = 0;
    const double ungated = gatedMean(absoluteGate, count);
    if (count == 0)
        return absoluteGate;
    // An ungated mean of -20 LUFS puts this gate at -30, which keeps quiet passages from pulling
    // the result down.
    const double gated = gatedMean(loudnessOf(ungated) + relativeGate, count);
    return count > 0 ? loudnessOf(gated) : absoluteGate;
}
} // namespace render
