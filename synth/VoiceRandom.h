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

    // n values of nextFloat() in one go: four interleaved streams, each
    // jumping four steps at a time, so the multiplications do not wait on
    // one another. The sequence and the final state are those of n calls.
    void fill(float* out, int n) noexcept
    {
        constexpr std::uint64_t mask = 0xffffffffffffULL;
        constexpr std::uint64_t a1 = 0x5deece66dULL, c1 = 11;
        constexpr std::uint64_t a2 = (a1 * a1) & mask, c2 = (a1 * c1 + c1) & mask;
        constexpr std::uint64_t a4 = (a2 * a2) & mask, c4 = (a2 * c2 + c2) & mask;
        std::uint64_t s[4];
        std::uint64_t x = static_cast<std::uint64_t>(seed);
        for (auto& chain : s)
            chain = x = (x * a1 + c1) & mask;
        int i = 0;
        for (; i + 4 <= n; i += 4)
            for (int j = 0; j < 4; ++j)
            {
                out[i + j] = toFloat(s[j]);
                x = s[j];
                s[j] = (s[j] * a4 + c4) & mask;
            }
        for (int j = 0; i < n; ++i, ++j)
        {
            out[i] = toFloat(s[j]);
            x = s[j];
        }
        if (n > 0)
            seed = static_cast<std::int64_t>(x);
    }

    double nextDouble() noexcept { return static_cast<std::uint32_t>(nextInt()) * (1.0 / 4294967296.0); }

private:
    static float toFloat(std::uint64_t state) noexcept
    {
        const auto bits = static_cast<std::uint32_t>(state >> 16);
        const float r = static_cast<float>(bits) * (1.0f / 4294967296.0f);
        return r == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : r;
    }

    std::int64_t seed;
};
} // namespace synth
