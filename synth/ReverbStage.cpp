#include "ReverbStage.h"

#include "EffectSend.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using synth::clamp01;
using synth::SendState;
using synth::updateSend;

void ReverbStage::prepare(double newSampleRate, int maximumBlockSize)
{
    sampleRate = newSampleRate;
    reverb.setSampleRate(sampleRate);
    scratch.setSize(2, std::max(1, maximumBlockSize));
    scratch.clear();
    mixValue.reset(static_cast<int>(std::floor(0.03 * sampleRate)));
    mixValue.setCurrentAndTargetValue(0.0f);
    active = false;
    sleep.setTail(static_cast<int>(0.5 * sampleRate));
    const double h = std::exp(-2.0 * 3.14159265358979323846 * 200.0 / sampleRate);
    highPassCoefficient = static_cast<float>(h);
    for (int k = 0; k < 4; ++k)
        highPassPowers[k] = static_cast<float>(std::pow(h, k + 1));
}

void ReverbStage::process(juce::AudioBuffer<float>& buffer, float mix, float size) noexcept
{
    const int n = buffer.getNumSamples();
    const int channels = buffer.getNumChannels();
    if (channels < 1 || n <= 0)
        return;

    const auto send = updateSend(mixValue, clamp01(mix), active);
    if (send == SendState::asleep)
        return;
    if (send == SendState::waking)
    {
        reverb.reset();
        hpOutL = hpOutR = hpInL = hpInR = 0.0f;
        sleep.wake();
    }

    // Only the room size follows the patch; the reverb's glides need new
    // targets only when it moves.
    if (const float roomSize = clamp01(size) * 0.65f + 0.3f; !(roomSize == appliedRoomSize))
    {
        synth::RoomReverb::Parameters rp;
        rp.roomSize = roomSize;
        rp.damping = 0.45f;
        rp.wetLevel = 1.0f;
        rp.dryLevel = 0.0f;
        rp.width = 1.0f;
        rp.freezeMode = 0.0f;
        reverb.setParameters(rp);
        appliedRoomSize = roomSize;
    }

    // A louder send would lift what is left of the tail above silence.
    if (sleep.asleep() && mixValue.getTargetValue() > sleepMix)
        sleep.wake();
    // The input's peak decides only for a reverb asleep or a tail gone quiet;
    // the input is still unchanged when the tail's peak is known.
    const bool wasAsleep = sleep.asleep();
    const bool quietInput = wasAsleep && synth::inputPeak(buffer) < synth::silenceLevel;
    if (wasAsleep && quietInput)
    {
        reverb.skip(n);
        mixValue.skip(n);
        return;
    }

    // Grows only for a block longer than announced.
    if (scratch.getNumSamples() < n)
        scratch.setSize(2, n, false, false, true);

    const float h = highPassCoefficient;
    const float* inL = buffer.getReadPointer(0);
    const float* inR = channels > 1 ? buffer.getReadPointer(1) : inL;
    float* wl = scratch.getWritePointer(0);
    float* wr = scratch.getWritePointer(1);
    // y = h (y + x - x'), four samples a step: the input's differences from
    // the step's inputs and the one before, then within the step the
    // differences' share as a scan and the state's share as powers of h, so
    // the recursion waits on one multiply and one add per four samples.
    using F4 = float __attribute__((vector_size(16)));
    using I4 = std::int32_t __attribute__((vector_size(16)));
    const auto load4 = [](const float* p)
    {
        F4 v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const auto store4 = [](float* p, F4 v) { std::memcpy(p, &v, sizeof v); };
    const auto scan = [h, h2 = highPassPowers[1]](F4 g)
    {
        g += h * __builtin_shuffle(F4{}, g, I4{0, 4, 5, 6});
        return g + h2 * __builtin_shuffle(F4{}, g, I4{0, 1, 4, 5});
    };
    const F4 powers{highPassPowers[0], highPassPowers[1], highPassPowers[2], highPassPowers[3]};
    F4 yl4 = F4{} + hpOutL, yr4 = F4{} + hpOutR;
    const auto step = [&](int j, F4 dl, F4 dr)
    {
        yl4 = powers * yl4 + scan(dl * h);
        yr4 = powers * yr4 + scan(dr * h);
        store4(wl + j, yl4);
        store4(wr + j, yr4);
        yl4 = __builtin_shuffle(yl4, I4{3, 3, 3, 3});
        yr4 = __builtin_shuffle(yr4, I4{3, 3, 3, 3});
    };
    int j = 0;
    if (n >= 4)
    {
        step(0, load4(inL) - F4{hpInL, inL[0], inL[1], inL[2]},
             load4(inR) - F4{hpInR, inR[0], inR[1], inR[2]});
        for (j = 4; j + 4 <= n; j += 4)
            step(j, load4(inL + j) - load4(inL + j - 1), load4(inR + j) - load4(inR + j - 1));
    }
    float yl = yl4[0], yr = yr4[0];
    float xl = j > 0 ? inL[j - 1] : hpInL, xr = j > 0 ? inR[j - 1] : hpInR;
    for (; j < n; ++j)
    {
        const float dl = inL[j] - xl, dr = inR[j] - xr;
        xl = inL[j];
        xr = inR[j];
        yl = h * yl + h * dl;
        yr = h * yr + h * dr;
        wl[j] = yl;
        wr[j] = yr;
    }
    hpInL = xl;
    hpInR = xr;
    hpOutL = yl;
    hpOutR = yr;
    reverb.processStereo(wl, wr, n);
    synth::sleepUnlessFinite(active, hpOutL, hpOutR);

    // The reverb's contribution to the output, at the larger of the mix values
    // this block passes through.
    const float reach = 0.4f * std::max(mixValue.getCurrentValue(), mixValue.getTargetValue());
    const float wetPeak = synth::peakOfPair(wl, wr, n) * reach;
    const bool loudTail = !(wetPeak < synth::silenceLevel);
    sleep.update(loudTail || (wasAsleep ? !quietInput : !(synth::inputPeak(buffer) < synth::silenceLevel)),
                 n);
    if (sleep.asleep())
    {
        // The framework's denormal guard rounds the reverb's state onto a
        // grid, so its tail ends in a faint loop that never decays. Falling
        // asleep clears it: the output then differs from a reverb kept running
        // by no more than that loop, which was below silence.
        reverb.reset();
        hpOutL = hpOutR = hpInL = hpInR = 0.0f;
        sleepMix = mixValue.getTargetValue();
    }

    float* outL = buffer.getWritePointer(0);
    float* outR = channels > 1 ? buffer.getWritePointer(1) : nullptr;
    int i = 0;
    for (; i < n && mixValue.isSmoothing(); ++i)
    {
        const float m = mixValue.getNextValue();
        if (outR != nullptr)
        {
            outL[i] += wl[i] * (m * 0.4f);
            outR[i] += wr[i] * (m * 0.4f);
        }
        else
            outL[i] += (wl[i] + wr[i]) * 0.5f * 0.4f * m;
    }
    // The rest of the block at a settled mix, four samples a step: written
    // out, since the compiler's own vectors would first test at run time
    // whether the four arrays overlap.
    const float m = mixValue.getTargetValue();
    if (outR != nullptr)
    {
        const float g = m * 0.4f;
        int k = i;
        for (; k + 4 <= n; k += 4)
        {
            store4(outL + k, load4(outL + k) + load4(wl + k) * g);
            store4(outR + k, load4(outR + k) + load4(wr + k) * g);
        }
        for (; k < n; ++k)
        {
            outL[k] += wl[k] * g;
            outR[k] += wr[k] * g;
        }
    }
    else
        for (int k = i; k < n; ++k)
            outL[k] += (wl[k] + wr[k]) * 0.5f * 0.4f * m;
}
