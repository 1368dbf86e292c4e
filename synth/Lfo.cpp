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
    const auto size = static_cast<size_t>(std::max(8192, maximumBlockSize));
    buffer.assign(size, 0.0f);
    phases.assign(size, 0.0);
    wraps.assign(size, 0);
    heldAfterWrap.assign(size, 0.0f);
    blockLength = 0;
    valuesReady = true;
    phase = 0.0;
}

void Lfo::render(int numSamples, int wave, float rateHz) noexcept
{
    if (numSamples > static_cast<int>(buffer.size()))
    {
        // Only for a block longer than announced.
        const auto size = static_cast<size_t>(numSamples);
        buffer.resize(size);
        phases.resize(size);
        wraps.resize(size);
        heldAfterWrap.resize(size);
    }
    blockLength = std::max(0, numSamples);
    blockWave = wave;
    heldAtStart = held;

    const float rate = rateHz >= 0.01f ? std::min(rateHz, 50.0f) : 0.01f;
    const double inc = rate / sampleRate;
    // The phase advances by repeated addition, exactly as a per-sample loop
    // would: a square's flip must land on the same sample every time.
    int numWraps = 0;
    double ph = phase;
    double* p = phases.data();
    for (int k = 0; k < blockLength; ++k)
    {
        p[k] = ph;
        ph += inc;
        if (ph >= 1.0)
        {
            ph -= 1.0;
            // Drawn at every wrap, whatever the wave, so the sequence never depends on it.
            held = 2.0f * std::min(0.9999999f, random.nextFloat()) - 1.0f;
            wraps[static_cast<size_t>(numWraps)] = k;
            heldAfterWrap[static_cast<size_t>(numWraps)] = held;
            ++numWraps;
        }
    }
    phase = ph;
    wrapCount = numWraps;
    valuesReady = false;
}

// The wave values in plain loops that the compiler vectorises.
void Lfo::fillValues() const noexcept
{
    valuesReady = true;
    const int n = blockLength;
    float* o = buffer.data();
    const double* p = phases.data();
    switch (blockWave)
    {
    case triangle:
        for (int k = 0; k < n; ++k)
            o[k] = static_cast<float>(1.0 - 4.0 * std::abs(p[k] - 0.5));
        break;
    case saw:
        for (int k = 0; k < n; ++k)
            o[k] = static_cast<float>(2.0 * p[k] - 1.0);
        break;
    case square:
        for (int k = 0; k < n; ++k)
            o[k] = p[k] < 0.5 ? 1.0f : -1.0f;
        break;
    case sampleAndHold:
    {
        // Each new value holds from the sample after its wrap.
        int from = 0;
        float value = heldAtStart;
        for (int w = 0; w <= wrapCount; ++w)
        {
            const int to = w < wrapCount ? wraps[static_cast<size_t>(w)] + 1 : n;
            std::fill(o + from, o + to, value);
            if (w < wrapCount)
                value = heldAfterWrap[static_cast<size_t>(w)];
            from = to;
        }
        break;
    }
    default:
    {
        using F4 = float __attribute__((vector_size(16)));
        int k = 0;
        for (; k + 4 <= n; k += 4)
        {
            const F4 t{static_cast<float>(p[k]), static_cast<float>(p[k + 1]), static_cast<float>(p[k + 2]),
                       static_cast<float>(p[k + 3])};
            const F4 v = fast::sineTurn(t);
            std::memcpy(o + k, &v, sizeof v);
        }
        for (; k < n; ++k)
            o[k] = fast::sineTurn(static_cast<float>(p[k]));
        break;
    }
    }
}
} // namespace synth
