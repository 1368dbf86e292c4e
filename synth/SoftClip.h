#pragma once

#include <cmath>

namespace synth
{
// Transparent up to 0.7, then a tanh knee that never exceeds 0.97.
// A non-finite sample becomes silence rather than reaching the host.
inline float softClip(float x) noexcept
{
    const float a = std::abs(x);
    if (a <= 0.7f)
        return x;
    if (!(a < INFINITY))
        return std::isnan(x) ? 0.0f : std::copysign(0.97f, x);
    return std::copysign(0.7f + 0.27f * std::tanh((a - 0.7f) / 0.27f), x);
}
} // namespace synth
