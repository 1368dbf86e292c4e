// Aliasing of the band-limited waves at the top of the keyboard. A note at
// MIDI 108 is rendered through an open filter; its harmonics below Nyquist
// are fitted by least squares, and whatever the fit leaves is aliasing.
#include "EngineFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using testing_support::EngineRig;
using testing_support::flatPatch;

namespace
{
// Residual of x after removing DC and the sines and cosines of every
// harmonic of f0 below Nyquist, relative to x, in dB.
double residualDb(const std::vector<float>& x, double f0, double rate)
{
    std::vector<std::vector<double>> basis{std::vector<double>(x.size(), 1.0)};
    for (int h = 1; h * f0 < rate / 2; ++h)
    {
        std::vector<double> s(x.size()), c(x.size());
        for (size_t i = 0; i < x.size(); ++i)
        {
            const double w = 2.0 * 3.14159265358979323846 * h * f0 * static_cast<double>(i) / rate;
            s[i] = std::sin(w);
            c[i] = std::cos(w);
        }
        basis.push_back(s);
        basis.push_back(c);
    }
    const size_t m = basis.size();
    // Normal equations, solved by Gaussian elimination with partial pivoting.
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    for (size_t r = 0; r < m; ++r)
    {
        for (size_t c = 0; c < m; ++c)
            for (size_t i = 0; i < x.size(); ++i)
                a[r][c] += basis[r][i] * basis[c][i];
        for (size_t i = 0; i < x.size(); ++i)
            a[r][m] += basis[r][i] * x[i];
    }
    for (size_t col = 0; col < m; ++col)
    {
        size_t pivot = col;
        for (size_t r = col + 1; r < m; ++r)
            if (std::abs(a[r][col]) > std::abs(a[pivot][col]))
                pivot = r;
        std::swap(a[col], a[pivot]);
        for (size_t r = 0; r < m; ++r)
            if (r != col)
            {
                const double f = a[r][col] / a[col][col];
                for (size_t c = col; c <= m; ++c)
                    a[r][c] -= f * a[col][c];
            }
    }
    double residual = 0.0, total = 0.0;
    for (size_t i = 0; i < x.size(); ++i)
    {
        double fit = 0.0;
        for (size_t r = 0; r < m; ++r)
            fit += a[r][m] / a[r][r] * basis[r][i];
        residual += (x[i] - fit) * (x[i] - fit);
        total += static_cast<double>(x[i]) * x[i];
    }
    return 10.0 * std::log10(residual / total);
}

TEST(OscillatorAlias, topNoteAliasingStaysBelowTheBandLimitedLevel)
{
    struct Case
    {
        int wave;
        float pulseWidth;
        double ceilingDb; // the band-limited kernel's level, with 0.5 dB to spare
    };
    for (const auto c : {Case{0, 0.5f, -31.3}, Case{1, 0.5f, -32.1}, Case{1, 0.25f, -33.1}})
    {
        SCOPED_TRACE(testing::Message() << "wave " << c.wave << " pulse width " << c.pulseWidth);
        auto patch = flatPatch();
        patch.osc1Wave = c.wave;
        patch.pulseWidth = c.pulseWidth;
        EngineRig rig(48000.0, 512, 2, patch);
        rig.engine->setRandomSeed(3);
        rig.noteOn(108);
        rig.renderSeconds(0.05);
        const auto x = rig.renderSeconds(0.1);
        const double f0 = 440.0 * std::pow(2.0, (108 - 69) / 12.0);
        const double db = residualDb(x, f0, rig.sampleRate);
        EXPECT_LT(db, c.ceilingDb);
    }
}
} // namespace
