// The voice filter against the analytic responses of its analog prototypes
// under the bilinear transform.
#include "synth/VoiceFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace
{
// Compares a measured gain with a closed-form one, then drives the filter with an impulse, a
// constant and an infinity to check decay, settling, channel separation and recovery. In each test
// a new filter gets its coefficients before the first sample, because the filter carries state
// from one call to the next. Gains stay linear in the helpers and become decibels only where they
// are compared.
constexpr double sr = 48000.0;
constexpr double pi = 3.14159265358979323846;

double analyticMagnitude(int type, double cutoff, double resonance, double frequency)
{
    const double g = std::tan(pi * cutoff / sr);
    // Dividing by g scales the axis so that s is exactly j at the cutoff. There s * s + 1 cancels
    // and the 12 dB low-pass gain is 1 / k, or 0.5 at zero resonance.
    const std::complex<double> s(0.0, std::tan(pi * frequency / sr) / g);
    auto denominator = [&](double k) { return s * s + k * s + 1.0; };
    // Resonance lowers the damping linearly: 0 gives 2, 0.6 gives 0.836 and 1 gives 0.06.
    const double k = 2.0 - 1.94 * resonance;
    switch (type)
    {
    case synth::filterLp24:
        // Only the first stage follows the resonance; the second keeps a damping of sqrt(2).
        return std::abs(1.0 / denominator(k) * (1.0 / denominator(std::sqrt(2.0))));
    case synth::filterLp12:
        return std::abs(1.0 / denominator(k));
    case synth::filterHp12:
        return std::abs(s * s / denominator(k));
    default:
        // The band-pass lands here. Its peak is not normalised: at the cutoff the gain is 1 / k,
        // so it rises with resonance.
        return std::abs(s / denominator(k));
    }
}

// Steady-state gain for a sine, measured over whole periods after settling.
double measuredMagnitude(int type, double cutoff, float resonance, double frequency)
{
    synth::VoiceFilter f;
    f.updateCoefficients(static_cast<float>(cutoff), resonance, sr);
    const int settle = static_cast<int>(sr * 0.5);
    const int periods = 40;
    // Whole periods keep a partial cycle from biasing the energies. At 150 Hz, 40 periods are
    // 12800 samples; at 12000 Hz they are 160.
    const int measure = static_cast<int>(std::round(periods * sr / frequency));
    double inEnergy = 0.0, outEnergy = 0.0;
    for (int i = 0; i < settle + measure; ++i)
    {
        const double x = std::sin(2.0 * pi * frequency * i / sr);
        const double y = f.process(0, static_cast<float>(x), type);
        if (i >= settle)
        {
            inEnergy += x * x;
            outEnergy += y * y;
        }
    }
    return std::sqrt(outEnergy / inEnergy);
}

TEST(VoiceFilter, magnitudeMatchesTheAnalyticResponse)
{
    for (const int type : {synth::filterLp24, synth::filterLp12, synth::filterHp12, synth::filterBp12})
        for (const float resonance : {0.0f, 0.6f})
            for (const double frequency : {150.0, 1000.0, 2000.0, 5000.0, 12000.0})
            {
                const double expected = analyticMagnitude(type, 2000.0, resonance, frequency);
                const double measured = measuredMagnitude(type, 2000.0, resonance, frequency);
                // Decibels make the tolerance relative, so deep attenuation is checked as strictly
                // as the passband. The 24 dB low-pass at 12000 Hz without resonance is near -70.6
                // dB.
                EXPECT_NEAR(20.0 * std::log10(measured), 20.0 * std::log10(expected), 0.15)
                    << "type " << type << " res " << resonance << " at " << frequency << " Hz";
            }
}

// At full resonance the damping is 0.06: the filter rings strongly at its
// cutoff but the ringing dies away instead of growing.
TEST(VoiceFilter, fullResonanceRingsButStaysStable)
{
    for (const double cutoff : {20.0, 1000.0, 0.45 * sr})
        for (const int type : {synth::filterLp24, synth::filterLp12, synth::filterHp12, synth::filterBp12})
        {
            synth::VoiceFilter f;
            f.updateCoefficients(static_cast<float>(cutoff), 1.0f, sr);
            EXPECT_NEAR(f.coefficients().k, 0.06f, 1e-6f);
            double early = 0.0, late = 0.0;
            const int n = 4 * 48000;
            for (int i = 0; i < n; ++i)
            {
                const float y = f.process(0, i == 0 ? 1.0f : 0.0f, type);
                ASSERT_TRUE(std::isfinite(y));
                // The sums cover the first and last 0.1 s of a 4 s impulse response; at a 20 Hz
                // cutoff that is two cycles of ringing.
                if (i < 4800)
                    early += y * y;
                else if (i >= n - 4800)
                    late += y * y;
            }
            EXPECT_LT(late, early * 0.5 + 1e-20) << cutoff << " type " << type;
        }
}

TEST(VoiceFilter, highPassOfConstantSettlesToZero)
{
    synth::VoiceFilter f;
    f.updateCoefficients(500.0f, 0.3f, sr);
    float y = 1.0f;
    for (int i = 0; i < 48000; ++i)
        y = f.process(1, 0.8f, synth::filterHp12);
    EXPECT_NEAR(y, 0.0f, 1e-5f);
}

TEST(VoiceFilter, channelsKeepSeparateState)
{
    synth::VoiceFilter f;
    f.updateCoefficients(1000.0f, 0.2f, sr);
    for (int i = 0; i < 100; ++i)
        f.process(0, 1.0f, synth::filterLp24);
    // Exact zero is intended: silence through untouched state gives no rounding error, so any leak
    // from channel 0 shows.
    EXPECT_EQ(f.process(1, 0.0f, synth::filterLp24), 0.0f);
    EXPECT_NE(f.state(0, 0, 1), 0.0f);
    EXPECT_EQ(f.state(0, 1, 1), 0.0f);
}

// A non-finite input must not poison the filter for the rest of the note.
TEST(VoiceFilter, nonFiniteStateIsReset)
{
    synth::VoiceFilter f;
    f.updateCoefficients(1000.0f, 0.2f, sr);
    f.process(0, std::numeric_limits<float>::infinity(), synth::filterLp24);
    f.resetIfNotFinite();
    float y = 0.0f;
    for (int i = 0; i < 1000; ++i)
        y = f.process(0, 0.5f, synth::filterLp24);
    // A low-pass passes a constant at unity gain, so 0.5 must return. The coefficients are not set
    // again, so they have to survive the reset, and a leftover NaN would fail this comparison.
    EXPECT_NEAR(y, 0.5f, 1e-3f);
}
} // namespace
