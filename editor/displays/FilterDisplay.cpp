/*
 * Draws the filter's response curve at the set cutoff and, while the engine publishes a cutoff
 * above zero, a second one at that live value. A paint reads the settings and the live cutoff,
 * lays out the grid, then strokes the set curve and finally the live curve with its fill and dot.
 * FilterResponse supplies the magnitudes and the mapping to pixels, so curves, grid and dot share
 * the same axes.
 */
#include "FilterDisplay.h"

#include "../style/Palette.h"
#include "DisplayFonts.h"
#include "FilterResponse.h"

#include <cmath>

FilterDisplay::FilterDisplay(VelmorSynthAudioProcessor& p) : SynthDisplay(p, "FILTER", palette::accentAmber)
{
}

namespace
{
juce::Path responsePath(const displays::FilterAxes& axes, int type, double cutoff, double k)
{
    juce::Path path;
    // A line point takes three entries in a path, so this reserves the space ahead of the loop.
    path.preallocateSpace(3 * (displays::responsePoints + 3));
    for (int i = 0; i < displays::responsePoints; ++i)
    {
        const double f = displays::responseFrequency(i);
        const juce::Point<float> p(axes.xOf(f), axes.yOf(displays::responseDb(type, f, cutoff, k)));
        if (i == 0)
            path.startNewSubPath(p);
        else
            path.lineTo(p);
    }
    return path;
}
} // namespace

double FilterDisplay::setCutoff() const
{
    return synth::units::brightCutoff(readParam("cutoff", 8000.0f), readEasyAmounts().bright);
}

double FilterDisplay::liveCutoff() const noexcept
{
    return engineState().cutoff.load(EngineDisplayState::order);
}

juce::String FilterDisplay::statusText() const
{
    return displays::filterStatus(liveCutoff(), setCutoff());
}

void FilterDisplay::paint(juce::Graphics& g)
{
    using namespace displays;
    const int type = int(readParam("filter_type", 0.0f));
    const double fc = setCutoff();
    const double k = filterDamping(readParam("resonance", 10.0f));
    // Loaded once, so the status text, the curve and the dot agree within a paint.
    const double now = liveCutoff();
    const bool live = now > 0.0;

    const auto area = drawFrame(g, filterStatus(now, fc));
    const FilterAxes axes{area.getX(), area.getY(), area.getWidth(), area.getHeight()};

    g.setFont(plainFont(9.0f));
    for (const int f : {100, 1000, 10000})
    {
        const float x = axes.xOf(f);
        if (area.getHeight() > 0.0f)
        {
            g.setColour(palette::displayGrid);
            // Truncating puts the one-pixel line on a whole coordinate, so it is not smeared over
            // two columns.
            g.fillRect(std::trunc(x), area.getY(), 1.0f, area.getHeight());
        }
        g.setColour(palette::secondaryText);
        g.drawText(gridLabel(f), juce::Rectangle<float>(x + 2.0f, area.getBottom() - 11.0f, 30.0f, 11.0f),
                   juce::Justification::centredLeft, true);
    }
    if (area.getWidth() > 0.0f)
    {
        g.setColour(palette::displayGrid);
        // The horizontal line marks 0 dB, where the filter neither boosts nor cuts.
        g.fillRect(area.getX(), std::trunc(axes.yOf(0.0)), area.getWidth(), 1.0f);
    }

    auto stroke = [&g](const juce::Path& p, float thickness)
    {
        g.strokePath(
            p, juce::PathStrokeType(thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    };

    // The set curve steps back, thin and faint, when a live curve will be drawn over it; alone it
    // is nearly opaque and thicker.
    g.setColour(accent.withAlpha(juce::uint8(live ? 0x4c : 0xf2)));
    stroke(responsePath(axes, type, fc, k), live ? 1.2f : 2.0f);
    if (!live)
        return;

    const auto nowPath = responsePath(axes, type, now, k);
    // The fill is a copy taken down to both bottom corners, so the stroke below follows only the
    // response and not the box edges.
    juce::Path fill(nowPath);
    fill.lineTo(area.getRight(), area.getBottom());
    fill.lineTo(area.getX(), area.getBottom());
    fill.closeSubPath();
    g.setColour(accent.withAlpha(juce::uint8(0x1f)));
    g.fillPath(fill);
    g.setColour(accent);
    stroke(nowPath, 2.0f);

    // Clamping keeps the dot on the axis when modulation takes the cutoff outside 20 Hz to 20 kHz.
    // Its height is the gain at the cutoff itself, which for the 12 dB low-pass is 1 / k: damping
    // 2 gives about -6 dB.
    const juce::Point<float> marker(axes.xOf(std::clamp(now, 20.0, 20000.0)),
                                    axes.yOf(responseDb(type, now, now, k)));
    const auto dot = juce::Rectangle<float>(10.0f, 10.0f).withCentre(marker);
    g.setColour(palette::white);
    g.fillEllipse(dot);
    g.setColour(accent);
    g.drawEllipse(dot, 2.0f);
}
