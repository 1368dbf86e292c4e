#include "RoomReverb.h"

#include "FastMath.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi" // the vectors stay inside this file's inlined helpers
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace synth
{
namespace
{
// The framework's guard against denormals: it also rounds small values onto
// the grid of 0.1f, which the tail's sound depends on, so it stays.
inline float undenormalise(float x) noexcept
{
    JUCE_UNDENORMALISE(x)
    return x;
}
} // namespace

RoomReverb::RoomReverb()
{
    setParameters(Parameters());
    setSampleRate(44100.0);
}

void RoomReverb::setParameters(const Parameters& newParams) noexcept
{
    const float wet = newParams.wetLevel * 3.0f;
    dryGain.setTargetValue(newParams.dryLevel * 2.0f);
    wetGain1.setTargetValue(0.5f * wet * (1.0f + newParams.width));
    wetGain2.setTargetValue(0.5f * wet * (1.0f - newParams.width));
    const bool frozen = newParams.freezeMode >= 0.5f;
    gain = frozen ? 0.0f : 0.015f;
    parameters = newParams;
    damping.setTargetValue(frozen ? 0.0f : parameters.damping * 0.4f);
    feedback.setTargetValue(frozen ? 1.0f : parameters.roomSize * 0.28f + 0.7f);
}

void RoomReverb::setSampleRate(double sampleRate)
{
    static constexpr short combTunings[numCombs] = {1116, 1188, 1277, 1356,
                                                    1422, 1491, 1557, 1617}; // at 44.1 kHz
    static constexpr short allPassTunings[numAllPasses] = {556, 441, 341, 225};
    constexpr int stereoSpread = 23;
    const int rate = static_cast<int>(sampleRate);
    for (int i = 0; i < numCombs; ++i)
    {
        comb[0][i].setSize(rate * combTunings[i] / 44100);
        comb[1][i].setSize(rate * (combTunings[i] + stereoSpread) / 44100);
    }
    for (int i = 0; i < numAllPasses; ++i)
    {
        allPass[0][i].setSize(rate * allPassTunings[i] / 44100);
        allPass[1][i].setSize(rate * (allPassTunings[i] + stereoSpread) / 44100);
    }
    constexpr double smoothTime = 0.01;
    damping.reset(sampleRate, smoothTime);
    feedback.reset(sampleRate, smoothTime);
    dryGain.reset(sampleRate, smoothTime);
    wetGain1.reset(sampleRate, smoothTime);
    wetGain2.reset(sampleRate, smoothTime);
}

void RoomReverb::Line::setSize(int newSize)
{
    newSize = std::max(1, newSize);
    if (newSize != size)
    {
        index = 0;
        buffer.assign(static_cast<size_t>(newSize), 0.0f);
        size = newSize;
    }
    clear();
}

void RoomReverb::Line::clear() noexcept
{
    last = 0.0f;
    std::fill(buffer.begin(), buffer.end(), 0.0f);
}

void RoomReverb::reset() noexcept
{
    for (auto& side : comb)
        for (auto& line : side)
            line.clear();
    for (auto& side : allPass)
        for (auto& line : side)
            line.clear();
}

void RoomReverb::skip(int numSamples) noexcept
{
    damping.skip(numSamples);
    feedback.skip(numSamples);
    dryGain.skip(numSamples);
    wetGain1.skip(numSamples);
    wetGain2.skip(numSamples);
}

namespace
{
using F8 = float __attribute__((vector_size(32)));

VELMOR_FAST_INLINE F8 undenormalise(F8 x) noexcept
{
    x += 0.1f;
    x -= 0.1f;
    return x;
}

// n samples of a ring buffer from position `at` into out, or back.
void readRing(const std::vector<float>& ring, int at, float* out, int n) noexcept
{
    const int size = static_cast<int>(ring.size());
    const int first = std::min(n, size - at);
    std::copy_n(ring.data() + at, first, out);
    std::copy_n(ring.data(), n - first, out + first);
}

void writeRing(std::vector<float>& ring, int at, const float* in, int n) noexcept
{
    const int size = static_cast<int>(ring.size());
    const int first = std::min(n, size - at);
    std::copy_n(in, first, ring.data() + at);
    std::copy_n(in + first, n - first, ring.data());
}

int advance(int index, int n, int size) noexcept
{
    index += n;
    return index >= size ? index % size : index;
}
} // namespace

// Works in runs no longer than the shortest line: within a run every line
// reads only values written before it, so each line's samples can be fetched
// and stored as a block. The eight combs of a side then run side by side in
// one vector, and each all-pass is a plain loop over the run; per sample and
// line the arithmetic is the framework's, in its order.
VELMOR_FAST_INLINE void RoomReverb::processRuns(float* left, float* right, int numSamples) noexcept
{
    constexpr int maxRun = 64;
    int shortest = maxRun;
    for (const auto& side : comb)
        for (const auto& line : side)
            shortest = std::min(shortest, line.size);
    for (const auto& side : allPass)
        for (const auto& line : side)
            shortest = std::min(shortest, line.size);

    for (int start = 0; start < numSamples;)
    {
        const int m = std::min(shortest, numSamples - start);
        float input[maxRun], damp[maxRun], fb[maxRun];
        for (int k = 0; k < m; ++k)
        {
            input[k] = (left[start + k] + right[start + k]) * gain;
            damp[k] = damping.getNextValue();
            fb[k] = feedback.getNextValue();
        }

        float sums[2][maxRun];
        for (int c = 0; c < 2; ++c)
        {
            // Each comb's samples for the run, worked on in place in its ring;
            // only a run that wraps around the ring's end goes through a copy.
            alignas(32) float copies[numCombs][maxRun];
            float* outs[numCombs];
            for (int j = 0; j < numCombs; ++j)
            {
                Line& line = comb[c][j];
                const bool whole = line.index + m <= line.size;
                outs[j] = whole ? line.buffer.data() + line.index : copies[j];
                if (!whole)
                    readRing(line.buffer, line.index, copies[j], m);
            }

            // The sum over the combs in the framework's order, from 0 upwards.
            for (int k = 0; k < m; ++k)
                sums[c][k] = 0.0f;
            for (int j = 0; j < numCombs; ++j)
                for (int k = 0; k < m; ++k)
                    sums[c][k] += outs[j][k];

            F8 last;
            for (int j = 0; j < numCombs; ++j)
                last[j] = comb[c][j].last;
            for (int k = 0; k < m; ++k)
            {
                const F8 output{outs[0][k], outs[1][k], outs[2][k], outs[3][k],
                                outs[4][k], outs[5][k], outs[6][k], outs[7][k]};
                last = undenormalise(output * (1.0f - damp[k]) + last * damp[k]);
                const F8 written = undenormalise(input[k] + last * fb[k]);
                for (int j = 0; j < numCombs; ++j)
                    outs[j][k] = written[j];
            }
            for (int j = 0; j < numCombs; ++j)
            {
                Line& line = comb[c][j];
                line.last = last[j];
                if (outs[j] == copies[j])
                    writeRing(line.buffer, line.index, copies[j], m);
                line.index = advance(line.index, m, line.size);
            }

            for (int j = 0; j < numAllPasses; ++j)
            {
                Line& line = allPass[c][j];
                float copy[maxRun];
                const bool whole = line.index + m <= line.size;
                float* ring = whole ? line.buffer.data() + line.index : copy;
                if (!whole)
                    readRing(line.buffer, line.index, copy, m);
                float* x = sums[c];
                for (int k = 0; k < m; ++k)
                {
                    const float buffered = ring[k];
                    ring[k] = undenormalise(x[k] + buffered * 0.5f);
                    x[k] = buffered - x[k];
                }
                if (!whole)
                    writeRing(line.buffer, line.index, copy, m);
                line.index = advance(line.index, m, line.size);
            }
        }

        for (int k = 0; k < m; ++k)
        {
            const float dry = dryGain.getNextValue();
            const float wet1 = wetGain1.getNextValue();
            const float wet2 = wetGain2.getNextValue();
            const int i = start + k;
            left[i] = sums[0][k] * wet1 + sums[1][k] * wet2 + left[i] * dry;
            right[i] = sums[1][k] * wet1 + sums[0][k] * wet2 + right[i] * dry;
        }
        start += m;
    }
}
void RoomReverb::processGeneric(float* left, float* right, int numSamples) noexcept
{
    processRuns(left, right, numSamples);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Wider registers, but no fused multiply-add: the rounding must stay the
// framework's.
__attribute__((target("avx2"))) void RoomReverb::processAvx2(float* left, float* right,
                                                             int numSamples) noexcept
{
    processRuns(left, right, numSamples);
}

namespace
{
// Chosen once at load time, like the voice's kernels.
const bool reverbAvx2 = []
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
} // namespace

void RoomReverb::processStereo(float* left, float* right, int numSamples) noexcept
{
    if (reverbAvx2)
        processAvx2(left, right, numSamples);
    else
        processGeneric(left, right, numSamples);
}
#else
void RoomReverb::processStereo(float* left, float* right, int numSamples) noexcept
{
    processGeneric(left, right, numSamples);
}
#endif
} // namespace synth
