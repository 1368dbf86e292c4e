/*
 * Draws the oscillator mix as a filled, stroked wave. The parameters are gathered into one mix
 * record, turned into samples, and scaled by their own peak, so the picture shows the shape and
 * not the loudness. A silent mix ends the paint early with a text.
 */
#include "WaveDisplay.h"

#include "../style/Palette.h"
#include "DisplayFonts.h"
#include "RoundJoinStroke.h"
#include "WaveSamples.h"

#include <array>
#include <cmath>

WaveDisplay::WaveDisplay(VelmorSynthAudioProcessor& p) : SynthDisplay(p, "WAVE", palette::accentViolet) {}

void WaveDisplay::paint(juce::Graphics& g)
{
    using namespace displays;
    WaveMix mix;
    mix.wave1 = int(readParam("osc1_wave", 0.0f));
    mix.wave2 = int(readParam("osc2_wave", 0.0f));
    mix.level1 = readParam("osc1_level", 100.0f) / 100.0f;
    mix.level2 = readParam("osc2_level", 0.0f) / 100.0f;
    mix.pulseWidth = readParam("pulse_width", 50.0f) / 100.0f;
    mix.sub = readParam("sub_level", 0.0f) / 100.0f;
    mix.noise = readParam("noise_level", 0.0f) / 100.0f;
    // Only the difference in semitones matters: 12 above gives a ratio of 2, equal settings give
    // 1.
    mix.ratio = std::exp2((readParam("osc2_semi", 0.0f) - readParam("osc1_semi", 0.0f)) / 12.0f);

    const auto area = drawFrame(g, {});
    const float centre = area.getY() + area.getHeight() / 2.0f;
    if (area.getWidth() > 0.0f)
    {
        g.setColour(palette::displayGrid);
        g.fillRect(area.getX(), std::trunc(centre), area.getWidth(), 1.0f);
    }

    const auto samples = waveSamples(mix);
    const float peak = peakOf(samples);
    // Returning here also keeps the division by the peak below away from zero.
    if (peak < silentPeak)
    {
        g.setColour(palette::secondaryText);
        g.setFont(plainFont(11.0f));
        g.drawText("(silent)", area, juce::Justification::centred, true);
        return;
    }

    // The peak reaches 45% of the height from the centre line, leaving 5% free at the edge.
    const float scale = 0.45f * area.getHeight() / peak;
    // 360 points have 359 gaps, so the last one falls on the right edge.
    const float step = area.getWidth() / float(waveSampleCount - 1);
    std::array<juce::Point<float>, waveSampleCount> points;
    for (int i = 0; i < waveSampleCount; ++i)
        points[size_t(i)] = {area.getX() + float(i) * step, centre - scale * samples[size_t(i)]};

    juce::Path fill;
    fill.preallocateSpace(3 * (waveSampleCount + 3));
    fill.startNewSubPath(points[0]);
    for (int i = 1; i < waveSampleCount; ++i)
        fill.lineTo(points[size_t(i)]);
    // Closing along the centre line makes the fill lie between the wave and that line.
    fill.lineTo(area.getRight(), centre);
    fill.lineTo(area.getX(), centre);
    fill.closeSubPath();
    g.setColour(accent.withAlpha(juce::uint8(0x1f)));
    g.fillPath(fill);

    g.setColour(accent);
    strokeWithRoundJoints(g, points.data(), waveSampleCount, 2.0f);
}
