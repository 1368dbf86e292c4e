/*
 * Computes the filter curve and its axes. For each point, responseFrequency() supplies f,
 * filterDamping() the k that responseDb() takes, and FilterAxes turns frequency and dB into
 * pixels.
 */
#include "FilterResponse.h"

#include "plugin/ParamText.h"

#include <algorithm>
#include <cmath>

namespace displays
{
double responseDb(int type, double f, double c, double k) noexcept
{
    const double w = f / std::max(c, 1.0);
    // At the cutoff w is 1 and d equals k, so lp12 with k = 2 gives 0.5, about -6 dB. The floor
    // prevents a division by zero when k is 0 there.
    const double d = std::max(std::sqrt((w * k) * (w * k) + (1.0 - w * w) * (1.0 - w * w)), 1.0e-9);
    double m = 0.0;
    switch (type)
    {
    case lp24:
    {
        // The second stage has a fixed damping of root two, so resonance shapes only the first.
        const double rootTwoW = std::sqrt(2.0) * w;
        const double butterworth =
            std::max(std::sqrt(rootTwoW * rootTwoW + (1.0 - w * w) * (1.0 - w * w)), 1.0e-9);
        m = (1.0 / d) * (1.0 / butterworth);
        break;
    }
    case lp12:
        m = 1.0 / d;
        break;
    case hp12:
        m = w * w / d;
        break;
    default:
        m = w / d;
        break;
    }
    // Zero magnitude, as hp12 gives at 0 Hz, has no logarithm and goes straight to the floor.
    return m > 0.0 ? std::max(20.0 * std::log10(m), -120.0) : -120.0;
}

// The parameter's own text, so that the unit follows the value as shown
// (999.7 Hz reads "1.00 kHz") here as on the knob.
juce::String formatHz(double hz)
{
    return velmor::formatParamValue(velmor::ParamTextStyle::frequency, (float)hz);
}

juce::String filterStatus(double liveHz, double setHz)
{
    return liveHz > 0.0 ? "now " + formatHz(liveHz) : formatHz(setHz);
}

double filterDamping(double resonancePercent) noexcept
{
    return 2.0 - 1.94 * std::clamp(resonancePercent / 100.0, 0.0, 1.0);
}

double responseFrequency(int i) noexcept
{
    // Point 0 gives 20 Hz and point 159 gives 20 * 1000 = 20000 Hz.
    return 20.0 * std::pow(1000.0, i / double(responsePoints - 1));
}

juce::String gridLabel(int hz)
{
    return hz < 1000 ? juce::String(hz) : juce::String(hz / 1000) + "k";
}

float FilterAxes::xOf(double hz) const noexcept
{
    return cx + float(std::log(hz / 20.0) / std::log(20000.0 / 20.0)) * cw;
}

float FilterAxes::yOf(double db) const noexcept
{
    // The scale spans 60 dB, so 0 dB lies 24/60 = 0.4 of the height down; values outside it stick
    // to the edge.
    return cy + float(24.0 - std::clamp(db, -36.0, 24.0)) * ch / 60.0f;
}
} // namespace displays
