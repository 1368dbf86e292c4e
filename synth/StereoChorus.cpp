#include "StereoChorus.h"

#include "CpuFeatures.h"
#include "EffectSend.h"
#include "FastMath.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi" // the vectors stay inside this file's inlined helpers
#endif

#include <cmath>
#include <cstring>

using synth::clamp01;

namespace
{
using D4 = double __attribute__((vector_size(32)));

VELMOR_FAST_INLINE D4 load4(const double* p) noexcept
{
    D4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The line's value at a fractional position, read between its neighbours.
VELMOR_FAST_INLINE float readLine(const float* line, double position, int length) noexcept
{
    const int i0 = static_cast<int>(position);
    const float frac = static_cast<float>(position - i0);
    const int i1 = i0 + 1 < length ? i0 + 1 : 0;
    return line[i0] + (line[i1] - line[i0]) * frac;
}

// Eight samples at a time at a steady stereo mix, with the arithmetic of the
// chorus's sample loop: the sweep's eight values come from the block's first
// by rotations of 0 to 7 steps, so they no longer wait on one another. All
// eight inputs are written before the taps are read: the taps lie at least
// 5 ms behind, so none of them reads a sample of the same eight.
VELMOR_FAST_INLINE int steadyRuns(StereoChorus::SteadyRun& run, float* l, float* r, int n) noexcept
{
    const int length = run.length;
    const double lengthD = length;
    float* const lineL = run.lineL;
    float* const lineR = run.lineR;
    const D4 cos0 = load4(run.stepCos), cos1 = load4(run.stepCos + 4);
    const D4 sin0 = load4(run.stepSin), sin1 = load4(run.stepSin + 4);
    const D4 lanes0{0, 1, 2, 3}, lanes1{4, 5, 6, 7};
    const float wet = run.mix * 0.5f, dry = 1.0f - wet;
    int w = run.writePos;
    double ph = run.phase, sn = run.sweepSin, cs = run.sweepCos;
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        const D4 s0 = sn * cos0 + cs * sin0, s1 = sn * cos1 + cs * sin1;
        const D4 c0 = cs * cos0 - sn * sin0, c1 = cs * cos1 - sn * sin1;
        // The write positions of the eight samples, wrapped like the loop's.
        D4 w0 = static_cast<double>(w) + lanes0, w1 = static_cast<double>(w) + lanes1;
        w0 = w0 >= lengthD ? w0 - lengthD : w0;
        w1 = w1 >= lengthD ? w1 - lengthD : w1;
        for (int k = 0; k < 8; ++k)
        {
            const int at = w + k < length ? w + k : w + k - length;
            lineL[at] = l[i + k];
            lineR[at] = r[i + k];
        }
        D4 posL0 = w0 - (s0 * run.depthMs + 9.0) * run.msToSamples;
        D4 posL1 = w1 - (s1 * run.depthMs + 9.0) * run.msToSamples;
        D4 posR0 = w0 - (c0 * run.depthMs + 9.0) * run.msToSamples;
        D4 posR1 = w1 - (c1 * run.depthMs + 9.0) * run.msToSamples;
        // A tap lies at most 13 ms behind, less than one line length.
        posL0 = posL0 < 0.0 ? posL0 + lengthD : posL0;
        posL1 = posL1 < 0.0 ? posL1 + lengthD : posL1;
        posR0 = posR0 < 0.0 ? posR0 + lengthD : posR0;
        posR1 = posR1 < 0.0 ? posR1 + lengthD : posR1;
        double posL[8], posR[8];
        std::memcpy(posL, &posL0, sizeof posL0);
        std::memcpy(posL + 4, &posL1, sizeof posL1);
        std::memcpy(posR, &posR0, sizeof posR0);
        std::memcpy(posR + 4, &posR1, sizeof posR1);
        for (int k = 0; k < 8; ++k)
        {
            const float inL = l[i + k], inR = r[i + k];
            l[i + k] = readLine(lineL, posL[k], length) * wet + inL * dry;
            r[i + k] = readLine(lineR, posR[k], length) * wet + inR * dry;
            ph += run.inc;
            if (ph >= 1.0)
                ph -= 1.0;
        }
        w = w + 8 < length ? w + 8 : w + 8 - length;
        // The next block starts one step after the last sample's sweep.
        sn = s1[3] * run.stepCos[1] + c1[3] * run.stepSin[1];
        cs = c1[3] * run.stepCos[1] - s1[3] * run.stepSin[1];
    }
    run.writePos = w;
    run.phase = ph;
    run.sweepSin = sn;
    run.sweepCos = cs;
    return i;
}

int steadyRunsGeneric(StereoChorus::SteadyRun& run, float* l, float* r, int n) noexcept
{
    return steadyRuns(run, l, r, n);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Wider registers; no fused multiply-add, so both builds round alike.
__attribute__((target("avx2"))) int steadyRunsAvx2(StereoChorus::SteadyRun& run, float* l, float* r,
                                                   int n) noexcept
{
    return steadyRuns(run, l, r, n);
}
#endif

int runSteady(StereoChorus::SteadyRun& run, float* l, float* r, int n) noexcept
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    if (synth::useAvx2Kernels())
        return steadyRunsAvx2(run, l, r, n);
#endif
    return steadyRunsGeneric(run, l, r, n);
}
} // namespace

void StereoChorus::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    const auto length = static_cast<size_t>(std::ceil(0.03 * sampleRate)) + 4;
    left.assign(length, 0.0f);
    right.assign(length, 0.0f);
    writePos = 0;
    phase = 0.0;
    samplesSinceSeed = seedInterval;
    mixValue.reset(static_cast<int>(std::floor(0.03 * sampleRate)));
    mixValue.setCurrentAndTargetValue(0.0f);
    sleep.setTail(static_cast<int>(length));
}

void StereoChorus::process(juce::AudioBuffer<float>& buffer, float mix, float rateHz, float depth) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (channels < 1 || left.empty())
        return;
    const int length = static_cast<int>(left.size());
    float* l = buffer.getWritePointer(0);
    float* r = channels > 1 ? buffer.getWritePointer(1) : nullptr;

    mixValue.setTargetValue(clamp01(mix));
    const double rate = rateHz >= 0.01f ? std::min(rateHz, 10.0f) : 0.01f;
    const double inc = rate / sampleRate;

    // Silent input for a whole line length leaves nothing to hear: only the
    // write position, the sweep and the mix move on.
    const bool dryOnly = !mixValue.isSmoothing() && mixValue.getTargetValue() <= 0.0001f;
    const bool quietInput = synth::inputPeak(buffer) < synth::silenceLevel;
    if (sleep.asleep() && quietInput)
    {
        writePos = static_cast<int>((writePos + static_cast<long long>(n)) % length);
        if (!dryOnly) // the sweep only runs while the chorus is heard
        {
            phase += n * inc;
            phase -= std::floor(phase);
            mixValue.skip(n);
            samplesSinceSeed = seedInterval;
        }
        return;
    }
    sleep.update(!quietInput, n);

    if (dryOnly)
    {
        // Keep feeding the lines so that a later fade-in starts from real signal.
        for (int i = 0; i < n; ++i)
        {
            left[static_cast<size_t>(writePos)] = l[i];
            right[static_cast<size_t>(writePos)] = r != nullptr ? r[i] : l[i];
            if (++writePos >= length)
                writePos = 0;
        }
        return;
    }

    const double depthMs = clamp01(depth) * 4.0;
    constexpr double twoPi = 6.283185307179586;
    const double msToSamples = 0.001 * sampleRate;
    // sin(2 pi phase) and sin(2 pi (phase + 1/4)) = cos(2 pi phase), advanced by
    // rotation. The rotation is seeded from the exact phase at the first block
    // start after every 512 samples, and whenever the rate changes, so the
    // drift stays far below float resolution and short blocks need not pay
    // for the seed every time.
    if (!(inc == rotationIncrement))
    {
        rotationIncrement = inc;
        for (int k = 0; k < 8; ++k)
        {
            stepSin[k] = std::sin(twoPi * inc * k);
            stepCos[k] = std::cos(twoPi * inc * k);
        }
        samplesSinceSeed = seedInterval;
    }
    if (samplesSinceSeed >= seedInterval)
    {
        double quarter = phase + 0.25;
        quarter -= quarter >= 1.0 ? 1.0 : 0.0;
        sweepSin = synth::fast::sineTurn(static_cast<float>(phase));
        sweepCos = synth::fast::sineTurn(static_cast<float>(quarter));
        samplesSinceSeed = 0;
    }
    double sn = sweepSin, cs = sweepCos;
    const double rotSin = stepSin[1], rotCos = stepCos[1];

    // Position, phase and line pointers in locals: the buffer stores could
    // alias the members as far as the compiler knows.
    float* lineL = left.data();
    float* lineR = right.data();
    int w = writePos;
    double ph = phase;
    int i = 0;
    if (r != nullptr && !mixValue.isSmoothing())
    {
        SteadyRun run{lineL,
                      lineR,
                      length,
                      w,
                      ph,
                      sn,
                      cs,
                      inc,
                      depthMs,
                      msToSamples,
                      stepSin,
                      stepCos,
                      mixValue.getTargetValue()};
        i = runSteady(run, l, r, n);
        w = run.writePos;
        ph = run.phase;
        sn = run.sweepSin;
        cs = run.sweepCos;
    }
    for (; i < n; ++i)
    {
        const float m = mixValue.getNextValue();
        const float inL = l[i];
        const float inR = r != nullptr ? r[i] : inL;
        lineL[w] = inL;
        lineR[w] = inR;
        const float wet = m * 0.5f;
        const float dry = 1.0f - wet;

        double posL = w - (sn * depthMs + 9.0) * msToSamples;
        while (posL < 0.0)
            posL += length;
        l[i] = readLine(lineL, posL, length) * wet + inL * dry;
        if (r != nullptr)
        {
            double posR = w - (cs * depthMs + 9.0) * msToSamples;
            while (posR < 0.0)
                posR += length;
            r[i] = readLine(lineR, posR, length) * wet + inR * dry;
        }
        if (++w >= length)
            w = 0;
        ph += inc;
        if (ph >= 1.0)
            ph -= 1.0;
        const double nextSin = sn * rotCos + cs * rotSin;
        cs = cs * rotCos - sn * rotSin;
        sn = nextSin;
    }
    writePos = w;
    phase = ph;
    sweepSin = sn;
    sweepCos = cs;
    samplesSinceSeed += n;
}
