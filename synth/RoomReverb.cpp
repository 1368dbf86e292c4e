#include "RoomReverb.h"

#include "CpuFeatures.h"
#include "FastMath.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi" // the vectors stay inside this file's inlined helpers
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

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
    runLength = maxRun;
    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < numCombs; ++i)
            setLineSize(c * numCombs + i, rate * (combTunings[i] + c * stereoSpread) / 44100);
        for (int i = 0; i < numAllPasses; ++i)
            setLineSize(combLines + c * numAllPasses + i,
                        rate * (allPassTunings[i] + c * stereoSpread) / 44100);
    }
    reset();
    constexpr double smoothTime = 0.01;
    damping.reset(sampleRate, smoothTime);
    feedback.reset(sampleRate, smoothTime);
    dryGain.reset(sampleRate, smoothTime);
    wetGain1.reset(sampleRate, smoothTime);
    wetGain2.reset(sampleRate, smoothTime);
}

void RoomReverb::setLineSize(int line, int newSize)
{
    newSize = std::max(1, newSize);
    if (newSize != size[line])
    {
        position[line] = 0;
        storage[line].assign(static_cast<size_t>(newSize + maxRun), 0.0f);
        ring[line] = storage[line].data();
        size[line] = newSize;
    }
    runLength = std::min(runLength, newSize);
}

// Inlined into each kernel, so the loops over the lines run as that kernel's vectors.
VELMOR_FAST_INLINE void RoomReverb::beginRuns(int n, Run& run) noexcept
{
    // The least room before a ring's end: a minimum, not an early-out test,
    // so the loop has no branch and runs as vectors.
    int room = std::numeric_limits<int>::max();
    for (int i = 0; i < numLines; ++i)
    {
        run.line[i] = ring[i] + position[i];
        room = std::min(room, size[i] - position[i]);
    }
    run.wraps = room < n;
    if (run.wraps)
        for (int i = 0; i < numLines; ++i)
            if (const int over = position[i] + n - size[i]; over > 0)
                std::copy_n(ring[i], over, ring[i] + size[i]);
}

VELMOR_FAST_INLINE void RoomReverb::endRuns(int n, const Run& run) noexcept
{
    if (run.wraps)
        for (int i = 0; i < numLines; ++i)
            if (const int over = position[i] + n - size[i]; over > 0)
                std::copy_n(ring[i] + size[i], over, ring[i]);
    // n is at most the shortest line, so one subtraction wraps.
    for (int i = 0; i < numLines; ++i)
    {
        const int next = position[i] + n;
        position[i] = next >= size[i] ? next - size[i] : next;
    }
}

void RoomReverb::reset() noexcept
{
    for (auto& line : storage)
        std::fill(line.begin(), line.end(), 0.0f);
    for (auto& side : combState)
        std::fill(std::begin(side), std::end(side), 0.0f);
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
using I8 = int __attribute__((vector_size(32)));

VELMOR_FAST_INLINE F8 undenormalise(F8 x) noexcept
{
    x += 0.1f;
    x -= 0.1f;
    return x;
}

VELMOR_FAST_INLINE F8 load8(const float* p) noexcept
{
    F8 v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

VELMOR_FAST_INLINE void store8(float* p, F8 v) noexcept
{
    std::memcpy(p, &v, sizeof(v));
}

// Rows become columns: v[i][j] takes the old v[j][i]. Built from the
// unpack, in-lane shuffle and half-swap patterns every x86 vector width has.
VELMOR_FAST_INLINE void transpose(F8 (&v)[8]) noexcept
{
    constexpr I8 lo{0, 8, 1, 9, 4, 12, 5, 13}, hi{2, 10, 3, 11, 6, 14, 7, 15};
    constexpr I8 evens{0, 1, 8, 9, 4, 5, 12, 13}, odds{2, 3, 10, 11, 6, 7, 14, 15};
    constexpr I8 lower{0, 1, 2, 3, 8, 9, 10, 11}, upper{4, 5, 6, 7, 12, 13, 14, 15};
    F8 t[8], u[8];
    for (int i = 0; i < 8; i += 2)
    {
        t[i] = __builtin_shuffle(v[i], v[i + 1], lo);
        t[i + 1] = __builtin_shuffle(v[i], v[i + 1], hi);
    }
    for (int i = 0; i < 8; i += 4)
    {
        u[i] = __builtin_shuffle(t[i], t[i + 2], evens);
        u[i + 1] = __builtin_shuffle(t[i], t[i + 2], odds);
        u[i + 2] = __builtin_shuffle(t[i + 1], t[i + 3], evens);
        u[i + 3] = __builtin_shuffle(t[i + 1], t[i + 3], odds);
    }
    for (int i = 0; i < 4; ++i)
    {
        v[i] = __builtin_shuffle(u[i], u[i + 4], lower);
        v[i + 4] = __builtin_shuffle(u[i], u[i + 4], upper);
    }
}

// A glide's values for the next n samples; a value at rest is just repeated.
// Out of line for the same reason as the runs' bookkeeping.
[[gnu::noinline]] void fillRun(juce::SmoothedValue<float>& value, float* out, int n) noexcept
{
    int k = 0;
    for (; k < n && value.isSmoothing(); ++k)
        out[k] = value.getNextValue();
    std::fill(out + k, out + n, value.getTargetValue());
}

} // namespace

// Glides at rest leave the runs' values in place: only a glide in motion, a
// new target or a longer run fills them again.
void RoomReverb::fillGlides(int n) noexcept
{
    juce::SmoothedValue<float>* const values[numGlides] = {&damping, &feedback, &dryGain, &wetGain1,
                                                           &wetGain2};
    bool still = steadyLength >= n;
    for (int k = 0; k < numGlides && still; ++k)
        still = !values[k]->isSmoothing() && values[k]->getTargetValue() == steadyValues[k];
    if (still)
        return;
    // Resting before the fill: a glide that ends inside the run leaves its
    // last steps in the values.
    bool resting = true;
    for (int k = 0; k < numGlides; ++k)
    {
        resting = resting && !values[k]->isSmoothing();
        steadyValues[k] = values[k]->getTargetValue();
        fillRun(*values[k], glides[k], n);
    }
    steadyLength = resting ? n : 0;
}

namespace
{
// A block of eight samples of each comb: their sum over the combs, in the
// framework's order from 0 upwards, and the same values as one vector of the
// eight combs per sample.
VELMOR_FAST_INLINE F8 readCombs(float* const* combs, int k, F8* frames) noexcept
{
    F8 lines[8], sum{};
    for (int j = 0; j < 8; ++j)
    {
        lines[j] = load8(combs[j] + k);
        sum += lines[j];
    }
    transpose(lines);
    for (int s = 0; s < 8; ++s)
        frames[s] = lines[s];
    return sum;
}

VELMOR_FAST_INLINE void writeCombs(float* const* combs, int k, const F8* frames) noexcept
{
    F8 lines[8];
    for (int s = 0; s < 8; ++s)
        lines[s] = frames[s];
    transpose(lines);
    for (int j = 0; j < 8; ++j)
        store8(combs[j] + k, lines[j]);
}

VELMOR_FAST_INLINE F8 allPassChain(float* const* allPasses, int k, F8 x) noexcept
{
    for (int j = 0; j < 4; ++j)
    {
        float* ring = allPasses[j] + k;
        const F8 buffered = load8(ring);
        store8(ring, undenormalise(x + buffered * 0.5f));
        x = buffered - x;
    }
    return x;
}

} // namespace

// Works in runs no longer than the shortest line: within a run every line
// reads only values written before it, so each line's samples can be fetched
// and stored as one stretch (see beginRuns). Eight samples at a time, each comb's block is one vector;
// the sums over the combs add these vectors, and a transpose turns them into one vector of the eight combs
// per sample for the damping recursion, whose two sides run side by side so their latencies overlap. Per
// sample and line the arithmetic is the framework's, in its order.
VELMOR_FAST_INLINE void RoomReverb::processRuns(float* left, float* right, int numSamples) noexcept
{
    for (int start = 0; start < numSamples;)
    {
        const int m = std::min(runLength, numSamples - start);
        fillGlides(m);
        const float* const damp = glides[0];
        const float* const fb = glides[1];
        const float* const dry = glides[2];
        const float* const wet1 = glides[3];
        const float* const wet2 = glides[4];

        Run run;
        beginRuns(m, run);
        float* const* const combs[2] = {run.line, run.line + numCombs};
        float* const* const allPasses[2] = {run.line + combLines, run.line + combLines + numAllPasses};
        F8 last[2] = {load8(combState[0]), load8(combState[1])};

        float* const l = left + start;
        float* const r = right + start;
        // Over the run's whole blocks of eight, a pipeline: what needs only the
        // values read from the lines (the combs' sums, the all-passes, the
        // output) for one block, the damping recursions alone for the block
        // before, and the combs' new values for the block before that. Kept
        // apart, the recursions' loop stays short and runs at its latency.
        const int blocks = m / 8;
        alignas(32) float input[maxRun];
        F8 frames[2][maxRun];
        for (int b = 0; b < blocks + 2; ++b)
        {
            if (b < blocks)
            {
                const int k = b * 8;
                store8(input + k, (load8(l + k) + load8(r + k)) * gain);
                const F8 out0 = allPassChain(allPasses[0], k, readCombs(combs[0], k, frames[0] + k));
                const F8 out1 = allPassChain(allPasses[1], k, readCombs(combs[1], k, frames[1] + k));
                store8(l + k,
                       out0 * load8(wet1 + k) + out1 * load8(wet2 + k) + load8(l + k) * load8(dry + k));
                store8(r + k,
                       out1 * load8(wet1 + k) + out0 * load8(wet2 + k) + load8(r + k) * load8(dry + k));
            }
            if (b >= 1 && b <= blocks)
            {
                for (int k = (b - 1) * 8; k < b * 8; ++k)
                {
                    const float d = damp[k], undamped = 1.0f - d, f = fb[k];
                    for (int c = 0; c < 2; ++c)
                    {
                        last[c] = undenormalise(frames[c][k] * undamped + last[c] * d);
                        frames[c][k] = undenormalise(input[k] + last[c] * f);
                    }
                }
            }
            if (b >= 2)
            {
                const int k = (b - 2) * 8;
                writeCombs(combs[0], k, frames[0] + k);
                writeCombs(combs[1], k, frames[1] + k);
            }
        }

        // What is left of a run shorter than a multiple of eight, a sample at a time.
        for (int k = blocks * 8; k < m; ++k)
        {
            input[k] = (l[k] + r[k]) * gain;
            const float d = damp[k], undamped = 1.0f - d, f = fb[k];
            float out[2];
            for (int c = 0; c < 2; ++c)
            {
                F8 lines;
                float sum = 0.0f;
                for (int j = 0; j < numCombs; ++j)
                {
                    lines[j] = combs[c][j][k];
                    sum += lines[j];
                }
                last[c] = undenormalise(lines * undamped + last[c] * d);
                lines = undenormalise(input[k] + last[c] * f);
                for (int j = 0; j < numCombs; ++j)
                    combs[c][j][k] = lines[j];

                for (int j = 0; j < numAllPasses; ++j)
                {
                    float& slot = allPasses[c][j][k];
                    const float buffered = slot;
                    slot = undenormalise(sum + buffered * 0.5f);
                    sum = buffered - sum;
                }
                out[c] = sum;
            }
            l[k] = out[0] * wet1[k] + out[1] * wet2[k] + l[k] * dry[k];
            r[k] = out[1] * wet1[k] + out[0] * wet2[k] + r[k] * dry[k];
        }

        store8(combState[0], last[0]);
        store8(combState[1], last[1]);
        endRuns(m, run);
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

void RoomReverb::processStereo(float* left, float* right, int numSamples) noexcept
{
    if (synth::useAvx2Kernels())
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
