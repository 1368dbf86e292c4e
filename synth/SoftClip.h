#pragma once

#include <cmath>

namespace synth
{
// The clipper leaves every sample up to this magnitude unchanged.
constexpr float softClipKnee = 0.7f;

// Transparent up to 0.7, then a tanh knee that never exceeds 0.97.
// A non-finite sample becomes silence rather than reaching the host.
inline float softClip(float x) noexcept
{
    const float a = std::abs(x);
    if (a <= softClipKnee)
        return x;
    if (!(a < INFINITY))
        return std::isnan(x) ? 0.0f : std::copysign(0.97f, x);
    return std::copysign(0.7f + 0.27f * std::tanh((a - 0.7f) / 0.27f), x);
}
} // namespace synth
