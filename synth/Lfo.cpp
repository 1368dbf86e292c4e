#include "Lfo.h"

#include <algorithm>
#include <cmath>

namespace synth
{
void Lfo::prepare(double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    buffer.assign(static_cast<size_t>(std::max(8192, maximumBlockSize)), 0.0f);
    blockLength = 0;
    phase = 0.0;
}

void Lfo::render(int numSamples, int wave, float rateHz) noexcept
{
    if (numSamples > static_cast<int>(buffer.size()))
        buffer.resize(static_cast<size_t>(numSamples)); // only for a block longer than announced
    blockLength = std::max(0, numSamples);

    const float rate = rateHz >= 0.01f ? std::min(rateHz, 50.0f) : 0.01f;
    const double inc = rate / sampleRate;
    constexpr double twoPi = 6.283185307179586;
    // The sine is advanced by rotation from the exact phase at the block start;
    // over one block the drift stays far below float resolution.
    double sn = std::sin(twoPi * phase), cs = std::cos(twoPi * phase);
    const double rotSin = std::sin(twoPi * inc), rotCos = std::cos(twoPi * inc);
    for (int i = 0; i < blockLength; ++i)
    {
        float v;
        switch (wave)
        {
        case triangle:
            v = static_cast<float>(1.0 - 4.0 * std::abs(phase - 0.5));
            break;
        case saw:
            v = static_cast<float>(2.0 * phase - 1.0);
            break;
        case square:
            v = phase < 0.5 ? 1.0f : -1.0f;
            break;
        case sampleAndHold:
            v = held;
            break;
        default:
            v = static_cast<float>(sn);
            break;
        }
        const double nextSin = sn * rotCos + cs * rotSin;
        cs = cs * rotCos - sn * rotSin;
        sn = nextSin;
        buffer[static_cast<size_t>(i)] = v;
        phase += inc;
        if (phase >= 1.0)
        {
            phase -= 1.0;
            // Drawn at every wrap, whatever the wave, so the sequence never depends on it.
            held = 2.0f * std::min(0.9999999f, random.nextFloat()) - 1.0f;
        }
    }
}
} // namespace synth
