// The unison oscillator kernel: wave values, the band-limited step, and the
// time-vectorised kernel against the per-sample formula at every unison count.
#include "synth/OscillatorBank.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <cmath>

namespace
{
namespace osc = synth::osc;

struct BankData
{
    double phase[8], inc[8];
    float inv[8], gainL[8], gainR[8];
    osc::Bank bank() { return {phase, inc, inv, gainL, gainR}; }
};

BankData randomBank(juce::Random& rnd, int used)
{
    BankData b{};
    for (int j = 0; j < 8; ++j)
    {
        b.phase[j] = rnd.nextDouble();
        b.inc[j] = j < used ? 0.001 + 0.3 * rnd.nextDouble() : 0.0;
        b.inv[j] = b.inc[j] > 0.0 ? static_cast<float>(1.0 / b.inc[j]) : 0.0f;
        b.gainL[j] = j < used ? rnd.nextFloat() : 0.0f;
        b.gainR[j] = j < used ? rnd.nextFloat() : 0.0f;
    }
    return b;
}

// The wave formulas, one sample at a time in double.
double blep(double t, double d)
{
    if (t < d)
    {
        const double x = t / d;
        return 2.0 * x - x * x - 1.0;
    }
    if (t > 1.0 - d)
    {
        const double x = (t - 1.0) / d;
        return x * x + 2.0 * x + 1.0;
    }
    return 0.0;
}

double reference(int wave, double t, double d, double pw)
{
    switch (wave)
    {
    case osc::saw:
        return 2.0 * t - 1.0 - blep(t, d);
    case osc::square:
    {
        double shifted = t + 1.0 - pw;
        shifted -= shifted >= 1.0 ? 1.0 : 0.0;
        return (t < pw ? 1.0 : -1.0) + blep(t, d) - blep(shifted, d) - (2.0 * pw - 1.0);
    }
    case osc::triangle:
        return 1.0 - 4.0 * std::abs(t - 0.5);
    default:
        return std::sin(2.0 * 3.14159265358979323846 * t);
    }
}

TEST(OscillatorBank, waveValuesAwayFromTheWrap)
{
    struct Case
    {
        int wave;
        double phase;
        float expected;
    };
    for (const auto c :
         {Case{osc::saw, 0.25, -0.5f}, Case{osc::saw, 0.75, 0.5f}, Case{osc::square, 0.25, 1.0f},
          Case{osc::square, 0.75, -1.0f}, Case{osc::triangle, 0.25, 0.0f}, Case{osc::triangle, 0.5, 1.0f},
          Case{osc::sine, 0.25, 1.0f}})
    {
        BankData a{};
        a.phase[0] = c.phase;
        a.inc[0] = 1e-4;
        a.inv[0] = 1e4f;
        a.gainL[0] = 1.0f;
        float left[osc::chunk] = {}, right[osc::chunk] = {};
        osc::renderBank(c.wave, a.bank(), 1, 0.5f, left, right, 1);
        EXPECT_NEAR(left[0], c.expected, 1e-6) << "wave " << c.wave << " at " << c.phase;
        EXPECT_EQ(right[0], 0.0f);
        EXPECT_NEAR(a.phase[0], c.phase + 1e-4, 1e-12);
    }
}

// The band-limited step removes the jump's aliasing but not the jump: one
// sample before and after the wrap the saw sits symmetrically around zero.
TEST(OscillatorBank, sawStepIsSymmetricAroundTheWrap)
{
    BankData a{};
    a.phase[0] = 1.0 - 0.05;
    a.inc[0] = 0.1;
    a.inv[0] = 10.0f;
    a.gainL[0] = 1.0f;
    float left[osc::chunk] = {}, right[osc::chunk] = {};
    osc::renderBank(osc::saw, a.bank(), 1, 0.5f, left, right, 2);
    EXPECT_NEAR(left[0], -left[1], 1e-6);
    EXPECT_LT(std::abs(left[0]), 0.9f);
}

// Every unison count and wave, full and partial chunks: the kernel adds to
// what the buffers hold, leaves unused voices frozen, and lands each phase
// where the per-sample steps would.
TEST(OscillatorBank, kernelMatchesThePerSampleFormula)
{
    juce::Random rnd(7);
    for (int used = 1; used <= 8; ++used)
        for (int wave = 0; wave < 4; ++wave)
            for (const int len : {16, 11, 3})
            {
                auto b = randomBank(rnd, used);
                const auto before = b;
                float left[osc::chunk], right[osc::chunk];
                for (int s = 0; s < osc::chunk; ++s)
                    left[s] = right[s] = 0.25f;
                osc::renderBank(wave, b.bank(), used, 0.3f, left, right, len);
                for (int s = 0; s < len; ++s)
                {
                    double l = 0.25, r = 0.25;
                    for (int j = 0; j < used; ++j)
                    {
                        const double t = std::fmod(before.phase[j] + s * before.inc[j], 1.0);
                        const double v = reference(wave, t, before.inc[j], 0.3);
                        l += v * before.gainL[j];
                        r += v * before.gainR[j];
                    }
                    // Phases run in float within a chunk; near the wrap the
                    // step polynomial magnifies that by 1 / increment.
                    ASSERT_NEAR(left[s], l, 2e-4) << used << " " << wave << " " << s;
                    ASSERT_NEAR(right[s], r, 2e-4) << used << " " << wave << " " << s;
                }
                for (int j = 0; j < 8; ++j)
                    ASSERT_NEAR(b.phase[j],
                                j < used ? std::fmod(before.phase[j] + len * before.inc[j], 1.0)
                                         : before.phase[j],
                                1e-12);
            }
}
} // namespace
