#include "RoomReverb.h"

#include <algorithm>
#include <cmath>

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

float RoomReverb::statePeak() const noexcept
{
    float peak = 0.0f;
    const auto scan = [&peak](const Line& line) noexcept
    {
        for (const float v : line.buffer)
            peak = std::max(peak, std::abs(v));
        peak = std::max(peak, std::abs(line.last));
    };
    for (const auto& side : comb)
        for (const auto& line : side)
            scan(line);
    for (const auto& side : allPass)
        for (const auto& line : side)
            scan(line);
    return peak;
}

void RoomReverb::processStereo(float* left, float* right, int numSamples) noexcept
{
    // Raw pointers and indices in locals: the compiler can then keep the
    // per-line state out of the vectors' bookkeeping.
    float* combData[2][numCombs];
    int combIndex[2][numCombs], combSize[2][numCombs];
    float combLast[2][numCombs];
    float* passData[2][numAllPasses];
    int passIndex[2][numAllPasses], passSize[2][numAllPasses];
    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < numCombs; ++j)
        {
            combData[c][j] = comb[c][j].buffer.data();
            combIndex[c][j] = comb[c][j].index;
            combSize[c][j] = comb[c][j].size;
            combLast[c][j] = comb[c][j].last;
        }
        for (int j = 0; j < numAllPasses; ++j)
        {
            passData[c][j] = allPass[c][j].buffer.data();
            passIndex[c][j] = allPass[c][j].index;
            passSize[c][j] = allPass[c][j].size;
        }
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const float input = (left[i] + right[i]) * gain;
        float out[2] = {0.0f, 0.0f};
        const float damp = damping.getNextValue();
        const float fb = feedback.getNextValue();
        for (int j = 0; j < numCombs; ++j) // the combs in parallel
            for (int c = 0; c < 2; ++c)
            {
                float* b = combData[c][j];
                int& idx = combIndex[c][j];
                const float output = b[idx];
                const float last = undenormalise(output * (1.0f - damp) + combLast[c][j] * damp);
                combLast[c][j] = last;
                b[idx] = undenormalise(input + last * fb);
                idx = idx + 1 < combSize[c][j] ? idx + 1 : 0;
                out[c] += output;
            }
        for (int j = 0; j < numAllPasses; ++j) // the all-passes in series
            for (int c = 0; c < 2; ++c)
            {
                float* b = passData[c][j];
                int& idx = passIndex[c][j];
                const float buffered = b[idx];
                b[idx] = undenormalise(out[c] + buffered * 0.5f);
                idx = idx + 1 < passSize[c][j] ? idx + 1 : 0;
                out[c] = buffered - out[c];
            }
        const float dry = dryGain.getNextValue();
        const float wet1 = wetGain1.getNextValue();
        const float wet2 = wetGain2.getNextValue();
        left[i] = out[0] * wet1 + out[1] * wet2 + left[i] * dry;
        right[i] = out[1] * wet1 + out[0] * wet2 + right[i] * dry;
    }

    for (int c = 0; c < 2; ++c)
    {
        for (int j = 0; j < numCombs; ++j)
        {
            comb[c][j].index = combIndex[c][j];
            comb[c][j].last = combLast[c][j];
        }
        for (int j = 0; j < numAllPasses; ++j)
            allPass[c][j].index = passIndex[c][j];
    }
}
} // namespace synth
