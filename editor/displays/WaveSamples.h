#pragma once

#include <array>

// Numbers behind the WAVE display: two cycles of oscillator 1 with the second
// oscillator, the sub and the noise mixed in.
namespace displays
{
enum WaveIndex
{
    saw = 0,
    square = 1,
    triangle = 2,
    sine = 3
};

// One oscillator shape at phase phi (any real value) with pulse width pw 0..1.
// The square is a pulse whose average is zero.
float waveShape(int index, float phi, float pw) noexcept;

struct WaveMix
{
    int wave1 = saw;
    int wave2 = saw;
    float level1 = 1.0f;
    float level2 = 0.0f;
    float pulseWidth = 0.5f;
    float sub = 0.0f;
    float noise = 0.0f;
    float ratio = 1.0f; // oscillator 2's frequency over oscillator 1's
};

constexpr int waveSampleCount = 360;
using WaveSamples = std::array<float, waveSampleCount>;

// The same noise pattern on every call: the generator is seeded afresh.
WaveSamples waveSamples(const WaveMix& mix);

float peakOf(const WaveSamples& s) noexcept;

// Below this peak the display shows "(silent)".
constexpr float silentPeak = 0.0001f;
} // namespace displays
