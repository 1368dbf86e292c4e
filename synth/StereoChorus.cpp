#include "StereoChorus.h"

#include "EffectSend.h"
#include "FastMath.h"

#include <cmath>

using synth::clamp01;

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
        rotationSin = std::sin(twoPi * inc);
        rotationCos = std::cos(twoPi * inc);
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
    const double rotSin = rotationSin, rotCos = rotationCos;

    // Position, phase and line pointers in locals: the buffer stores could
    // alias the members as far as the compiler knows.
    float* lineL = left.data();
    float* lineR = right.data();
    int w = writePos;
    double ph = phase;
    const auto read = [length](const float* line, double position) noexcept
    {
        const int i0 = static_cast<int>(position);
        const float frac = static_cast<float>(position - i0);
        const int i1 = i0 + 1 < length ? i0 + 1 : 0;
        return line[i0] + (line[i1] - line[i0]) * frac;
    };
    for (int i = 0; i < n; ++i)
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
        l[i] = read(lineL, posL) * wet + inL * dry;
        if (r != nullptr)
        {
            double posR = w - (cs * depthMs + 9.0) * msToSamples;
            while (posR < 0.0)
                posR += length;
            r[i] = read(lineR, posR) * wet + inR * dry;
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
