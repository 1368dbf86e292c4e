// The unison oscillator kernels: wave values, and the 256-bit and 512-bit
// layouts computing the same samples.
#include "synth/OscillatorBank.h"

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

namespace
{
namespace osc = synth::osc;

// bank() lends the kernels these arrays rather than copies: a render moves phase in place, so the
// struct must outlive each bank it hands out.
struct BankData
{
    double phase[8], inc[8], inv[8], gainL[8], gainR[8];
    osc::Bank bank() { return {phase, inc, inv, gainL, gainR}; }
};

// Lanes from used upward get zero increment, inverse and gains, so they add nothing and stay put,
// though their phase is still random. The zero inverse also avoids dividing by a zero increment.
BankData randomBank(juce::Random& rnd, int used)
{
    BankData b{};
    for (int j = 0; j < 8; ++j)
    {
        b.phase[j] = rnd.nextDouble();
        b.inc[j] = j < used ? 0.001 + 0.3 * rnd.nextDouble() : 0.0;
        b.inv[j] = b.inc[j] > 0.0 ? 1.0 / b.inc[j] : 0.0;
        b.gainL[j] = j < used ? rnd.nextDouble() : 0.0;
        b.gainR[j] = j < used ? rnd.nextDouble() : 0.0;
    }
    return b;
}

TEST(OscillatorBank, waveValuesAwayFromTheWrap)
{
    struct Case
    {
        int wave;
        double phase, expected;
    };
    for (const auto c : {Case{osc::saw, 0.25, -0.5}, Case{osc::saw, 0.75, 0.5}, Case{osc::square, 0.25, 1.0},
                         Case{osc::square, 0.75, -1.0}, Case{osc::triangle, 0.25, 0.0},
                         Case{osc::triangle, 0.5, 1.0}, Case{osc::sine, 0.25, 1.0}})
    {
        BankData a{};
        a.phase[0] = c.phase;
        // A step of 1e-4 keeps the cases far from the wrap, so the plain wave formula holds: the
        // saw at 0.25 gives 2 * 0.25 - 1 = -0.5.
        a.inc[0] = 1e-4;
        a.inv[0] = 1e4;
        a.gainL[0] = 1.0;
        BankData b{};
        double left = 0.0, right = 0.0;
        osc::renderBanks(false, c.wave, osc::off, a.bank(), b.bank(), 1.0, 0.0, 0.5, false, &left, &right, 1);
        EXPECT_NEAR(left, c.expected, 1e-9) << "wave " << c.wave << " at " << c.phase;
        // The sample belongs to the phase before the step; taken after it, the saw would be off by
        // 2e-4, far outside the 1e-9 allowed above.
        EXPECT_NEAR(a.phase[0], c.phase + 1e-4, 1e-12);
    }
}

// The band-limited step removes the jump's aliasing but not the jump: one
// sample before and after the wrap the saw sits symmetrically around zero.
TEST(OscillatorBank, sawStepIsSymmetricAroundTheWrap)
{
    BankData a{};
    // The first sample is at 0.95 and the second at 1.05, wrapped to 0.05, where a bare saw would
    // give 0.9 and -0.9.
    a.phase[0] = 1.0 - 0.05;
    a.inc[0] = 0.1;
    a.inv[0] = 10.0;
    a.gainL[0] = 1.0;
    BankData b{};
    double left[2] = {}, right[2] = {};
    osc::renderBanks(false, osc::saw, osc::off, a.bank(), b.bank(), 1.0, 0.0, 0.5, false, left, right, 2);
    EXPECT_NEAR(left[0], -left[1], 1e-12);
    // A bare saw would be symmetric too, so this bound is what shows that the jump was smoothed.
    EXPECT_LT(std::abs(left[0]), 0.9);
}

TEST(OscillatorBank, wideAndNarrowLayoutsAgree)
{
    juce::Random rnd(7);
    for (const int used : {1, 3, 4, 5, 8})
        for (int wave1 = 0; wave1 < 4; ++wave1)
            for (int wave2 = osc::off; wave2 < 4; ++wave2)
            {
                auto a1 = randomBank(rnd, used), b1 = randomBank(rnd, used);
                // Copied before rendering, because the first render moves the phases that the
                // second must start from.
                auto a2 = a1, b2 = b1;
                double l1[16], r1[16], l2[16], r2[16];
                osc::renderBanks(false, wave1, wave2, a1.bank(), b1.bank(), 0.8, 0.6, 0.3, used > 4, l1, r1,
                                 16);
                osc::renderBanks(true, wave1, wave2, a2.bank(), b2.bank(), 0.8, 0.6, 0.3, used > 4, l2, r2,
                                 16);
                for (int s = 0; s < 16; ++s)
                {
                    ASSERT_NEAR(l1[s], l2[s], 1e-12) << used << " " << wave1 << " " << wave2;
                    ASSERT_NEAR(r1[s], r2[s], 1e-12) << used << " " << wave1 << " " << wave2;
                }
                // Phases must match exactly, since a difference here would carry into later
                // blocks; samples get a small tolerance.
                for (int j = 0; j < 8; ++j)
                    ASSERT_EQ(a1.phase[j], a2.phase[j]);
            }
}
} // namespace
