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
    float tailPeak = 0.0f;

    float* outL = buffer.getWritePointer(0);
    float* outR = channels > 1 ? buffer.getWritePointer(1) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        smoothedDelay += (d - smoothedDelay) * s;
        const float m = mixValue.getNextValue();

        double pos = writePos - static_cast<double>(smoothedDelay);
        while (pos < 0.0)
            pos += length;
        const int i0 = static_cast<int>(pos);
        const int i1 = i0 + 1 < length ? i0 + 1 : 0;
        const float frac = static_cast<float>(pos - i0);
        const float tapL = left[static_cast<size_t>(i0)] +
                           (left[static_cast<size_t>(i1)] - left[static_cast<size_t>(i0)]) * frac;
        const float tapR = right[static_cast<size_t>(i0)] +
                           (right[static_cast<size_t>(i1)] - right[static_cast<size_t>(i0)]) * frac;

        const float inL = outL[i];
        const float inR = outR != nullptr ? outR[i] : inL;

        lpR += (fb * tapL - lpR) * a;
        hpR = h * (hpR + lpR - prevLpR);
        prevLpR = lpR;
        lpL += ((inL + inR) * 0.5f + fb * tapR - lpL) * a;
        hpL = h * (hpL + lpL - prevLpL);
        prevLpL = lpL;

        left[static_cast<size_t>(writePos)] = hpL;
        right[static_cast<size_t>(writePos)] = hpR;
        tailPeak = std::max(tailPeak, std::abs(tapL) + std::abs(tapR) + std::abs(hpL) + std::abs(hpR));

        outL[i] += m * tapL;
        if (outR != nullptr)
            outR[i] += m * tapR;
        if (++writePos >= length)
            writePos = 0;
    }
    sleep.update(!quietInput || !(tailPeak < synth::silenceLevel), n);
}
