#include "PingPongDelay.h"

#include "EffectSend.h"

#include <algorithm>
#include <cmath>

using synth::clamp01;
using synth::SendState;
using synth::updateSend;

namespace
{
constexpr double twoPi = 6.283185307179586;
} // namespace

void PingPongDelay::prepare(double newSampleRate)
{
    sampleRate = newSampleRate;
    length = static_cast<int>(std::ceil(4.0 * sampleRate)) + 4;
    left.assign(static_cast<size_t>(length), 0.0f);
    right.assign(static_cast<size_t>(length), 0.0f);
    writePos = 0;
    smoothedDelay = -1.0f;
    lpL = lpR = hpL = hpR = prevLpL = prevLpR = 0.0f;
    active = false;
    mixValue.reset(static_cast<int>(std::floor(0.03 * sampleRate)));
    mixValue.setCurrentAndTargetValue(0.0f);
    sleep.setTail(length);
    lowPassCoefficient = static_cast<float>(1.0 - std::exp(-twoPi * 6000.0 / sampleRate));
    highPassCoefficient = static_cast<float>(std::exp(-twoPi * 150.0 / sampleRate));
    glideCoefficient = static_cast<float>(1.0 - std::exp(-1.0 / (0.05 * sampleRate))); // 50 ms delay glide
}

void PingPongDelay::process(juce::AudioBuffer<float>& buffer, float mix, double seconds,
                            float feedback) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (channels < 1 || length <= 4)
        return;

    const auto send = updateSend(mixValue, clamp01(mix), active);
    if (send == SendState::asleep)
        return;
    if (send == SendState::waking)
    {
        // Old echoes must not come back when the delay is faded in again.
        std::fill(left.begin(), left.end(), 0.0f);
        std::fill(right.begin(), right.end(), 0.0f);
        lpL = lpR = hpL = hpR = prevLpL = prevLpR = 0.0f;
        sleep.wake();
    }

    double target = sampleRate * seconds;
    target = target >= 1.0 ? std::min(target, static_cast<double>(length - 4)) : 1.0;
    if (smoothedDelay < 0.0f)
        smoothedDelay = static_cast<float>(target);

    const float fb = feedback >= 0.0f ? std::min(feedback, 0.95f) : 0.0f;
    const float a = lowPassCoefficient, h = highPassCoefficient, s = glideCoefficient;
    const float d = static_cast<float>(target);

    // Asleep, the lines hold nothing audible; only the write position, the
    // delay-time glide and the mix move on.
    const bool quietInput = synth::inputPeak(buffer) < synth::silenceLevel;
    if (sleep.asleep() && quietInput)
    {
        writePos = static_cast<int>((writePos + static_cast<long long>(n)) % length);
        smoothedDelay = d + (smoothedDelay - d) * static_cast<float>(std::pow(1.0 - s, n));
        mixValue.skip(n);
        return;
    }
    float* outL = buffer.getWritePointer(0);
    float* outR = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    float* lineL = left.data();
    float* lineR = right.data();
    const int firstWrite = writePos;

    // The filter states in locals: the compiler cannot tell that the lines
    // and the buffer leave them alone, and would store them every sample.
    float sd = smoothedDelay, lowL = lpL, lowR = lpR, highL = hpL, highR = hpR, prevL = prevLpL,
          prevR = prevLpR;
    int w = writePos;
    // A settled delay time (the glide no longer moves it) longer than the
    // block, with a steady mix: every tap lies a fixed distance behind the
    // write position and was written before this block, so the taps are
    // read ahead in plain loops and only the feedback filters run sample by
    // sample. Same arithmetic as the general loop below.
    const int tapDistance = static_cast<int>(std::ceil(static_cast<double>(sd)));
    if (sd + (d - sd) * s == sd && !mixValue.isSmoothing() && tapDistance > n && tapDistance < length)
    {
        double first = w - static_cast<double>(sd);
        while (first < 0.0)
            first += length;
        const float frac = static_cast<float>(first - static_cast<int>(first));
        const float m = mixValue.getTargetValue();
        int tap = static_cast<int>(first);
        constexpr int piece = 64;
        for (int start = 0; start < n; start += piece)
        {
            const int len = std::min(piece, n - start);
            float tapsL[piece], tapsR[piece];
            for (int i = 0; i < len;)
            {
                // A run up to the point where the tap or its neighbour wraps.
                const int run = std::min(len - i, length - 1 - tap);
                const float* fromL = lineL + tap;
                const float* fromR = lineR + tap;
                for (int k = 0; k < run; ++k)
                {
                    tapsL[i + k] = fromL[k] + (fromL[k + 1] - fromL[k]) * frac;
                    tapsR[i + k] = fromR[k] + (fromR[k + 1] - fromR[k]) * frac;
                }
                i += run;
                tap += run;
                if (i < len && tap == length - 1)
                {
                    tapsL[i] = lineL[tap] + (lineL[0] - lineL[tap]) * frac;
                    tapsR[i] = lineR[tap] + (lineR[0] - lineR[tap]) * frac;
                    ++i;
                    tap = 0;
                }
            }
            float* const l = outL + start;
            float* const r = outR != nullptr ? outR + start : nullptr;
            for (int i = 0; i < len; ++i)
            {
                const float inL = l[i];
                const float inR = r != nullptr ? r[i] : inL;
                lowR += (fb * tapsL[i] - lowR) * a;
                highR = h * (highR + lowR - prevR);
                prevR = lowR;
                lowL += ((inL + inR) * 0.5f + fb * tapsR[i] - lowL) * a;
                highL = h * (highL + lowL - prevL);
                prevL = lowL;
                lineL[w] = highL;
                lineR[w] = highR;
                l[i] += m * tapsL[i];
                if (r != nullptr)
                    r[i] += m * tapsR[i];
                if (++w >= length)
                    w = 0;
            }
        }
    }
    else
        for (int i = 0; i < n; ++i)
        {
            sd += (d - sd) * s;
            const float m = mixValue.getNextValue();

            double pos = w - static_cast<double>(sd);
            while (pos < 0.0)
                pos += length;
            const int i0 = static_cast<int>(pos);
            const int i1 = i0 + 1 < length ? i0 + 1 : 0;
            const float frac = static_cast<float>(pos - i0);
            const float tapL = lineL[i0] + (lineL[i1] - lineL[i0]) * frac;
            const float tapR = lineR[i0] + (lineR[i1] - lineR[i0]) * frac;

            const float inL = outL[i];
            const float inR = outR != nullptr ? outR[i] : inL;

            lowR += (fb * tapL - lowR) * a;
            highR = h * (highR + lowR - prevR);
            prevR = lowR;
            lowL += ((inL + inR) * 0.5f + fb * tapR - lowL) * a;
            highL = h * (highL + lowL - prevL);
            prevL = lowL;

            lineL[w] = highL;
            lineR[w] = highR;

            outL[i] += m * tapL;
            if (outR != nullptr)
                outR[i] += m * tapR;
            if (++w >= length)
                w = 0;
        }
    // Ask for the next block's memory now: the taps and the write position
    // move on through lines far larger than the caches, and a short block
    // leaves the hardware's own prefetching too little time.
    {
        double next = w - static_cast<double>(sd);
        while (next < 0.0)
            next += length;
        constexpr int floatsPerLine = 16;
        const int firstTap = std::min(static_cast<int>(next), length - 1);
        for (int k = 0; k <= n + floatsPerLine && k < length; k += floatsPerLine)
        {
            const int tap = firstTap + k < length ? firstTap + k : firstTap + k - length;
            const int write = w + k < length ? w + k : w + k - length;
            __builtin_prefetch(lineL + tap);
            __builtin_prefetch(lineR + tap);
            __builtin_prefetch(lineL + write, 1);
            __builtin_prefetch(lineR + write, 1);
        }
    }
    smoothedDelay = sd;
    lpL = lowL;
    lpR = lowR;
    hpL = highL;
    hpR = highR;
    prevLpL = prevL;
    prevLpR = prevR;
    writePos = w;
    synth::sleepUnlessFinite(active, lpL, lpR, hpL, hpR);

    // The tail is what this block wrote into the lines: once everything
    // written for a whole line length is silent, so is every tap to come.
    const int firstRun = std::min(n, length - firstWrite);
    const int secondRun = std::min(n - firstRun, firstWrite);
    const bool loudTail =
        !(synth::peakOfPair(lineL + firstWrite, lineR + firstWrite, firstRun) < synth::silenceLevel) ||
        (secondRun > 0 && !(synth::peakOfPair(lineL, lineR, secondRun) < synth::silenceLevel));
    sleep.update(!quietInput || loudTail, n);
}
