#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace synth
{
// The framework's linear congruential generator (same seed, same sequence),
// defined inline so the noise loop runs without a call per sample.
class VoiceRandom
{
public:
    // Unseeded, it starts from a random seed like the framework's own generator.
    VoiceRandom() : seed(juce::Random().nextInt64()) {}

    void setSeed(std::int64_t newSeed) noexcept { seed = newSeed; }

    std::int32_t nextInt() noexcept
    {
        seed = static_cast<std::int64_t>((static_cast<std::uint64_t>(seed) * 0x5deece66dULL + 11) &
                                         0xffffffffffffULL);
        return static_cast<std::int32_t>(seed >> 16);
    }

    // 0 .. 1, never 1.
    float nextFloat() noexcept
    {
        const float r = static_cast<float>(static_cast<std::uint32_t>(nextInt())) * (1.0f / 4294967296.0f);
        return r == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : r;
    }

    double nextDouble() noexcept { return static_cast<std::uint32_t>(nextInt()) * (1.0 / 4294967296.0); }

private:
    std::int64_t seed;
};
} // namespace synth
