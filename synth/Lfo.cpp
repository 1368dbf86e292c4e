#include "Lfo.h"

#include "FastMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
    float* out = buffer.data();
    // The phase advances by repeated addition, exactly as a per-sample loop
    // would (a square's flip must land on the same sample every time); the
    // wave values then follow in plain loops that the compiler vectorises.
    constexpr int chunk = 256;
    double phases[chunk];
    for (int start = 0; start < blockLength; start += chunk)
    {
        const int len = std::min(chunk, blockLength - start);
        int wraps[chunk];
        int numWraps = 0;
        for (int k = 0; k < len; ++k)
        {
            phases[k] = phase;
            phase += inc;
            if (phase >= 1.0)
            {
                phase -= 1.0;
                wraps[numWraps++] = k;
            }
        }
        float* o = out + start;
        switch (wave)
        {
        case triangle:
            for (int k = 0; k < len; ++k)
                o[k] = static_cast<float>(1.0 - 4.0 * std::abs(phases[k] - 0.5));
            break;
        case saw:
            for (int k = 0; k < len; ++k)
                o[k] = static_cast<float>(2.0 * phases[k] - 1.0);
            break;
        case square:
            for (int k = 0; k < len; ++k)
                o[k] = phases[k] < 0.5 ? 1.0f : -1.0f;
            break;
        case sampleAndHold:
            break; // filled below, as the held value changes
        default:
        {
            using F4 = float __attribute__((vector_size(16)));
            int k = 0;
            for (; k + 4 <= len; k += 4)
            {
                const F4 t{static_cast<float>(phases[k]), static_cast<float>(phases[k + 1]),
                           static_cast<float>(phases[k + 2]), static_cast<float>(phases[k + 3])};
                const F4 v = fast::sineTurn(t);
                std::memcpy(o + k, &v, sizeof v);
            }
            for (; k < len; ++k)
                o[k] = fast::sineTurn(static_cast<float>(phases[k]));
            break;
        }
        }
        // A new S&H value at every wrap, whatever the wave, so the sequence
        // never depends on it; it holds from the sample after the wrap.
        int from = 0;
        for (int w = 0; w <= numWraps; ++w)
        {
            const int to = w < numWraps ? wraps[w] + 1 : len;
            if (wave == sampleAndHold)
                std::fill(o + from, o + to, held);
            if (w < numWraps)
                held = 2.0f * std::min(0.9999999f, random.nextFloat()) - 1.0f;
            from = to;
        }
    }
}
} // namespace synth
