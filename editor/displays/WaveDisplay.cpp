/*
 * Draws the mixed oscillator wave in two layers: the display paints the frame, the centre line and
 * the silent text, and a child on top paints the outline with its fill. Each paint of the display
 * reads the mix from the parameters and hands it to the child, which asks for a repaint only when
 * the mix or colour differs. Both test the peak against the same threshold, so the text stands in
 * for a missing outline.
 */
#include "WaveDisplay.h"

#include "../style/Palette.h"
#include "DisplayFonts.h"
#include "RoundJoinStroke.h"

#include <array>
#include <cmath>

namespace
{
constexpr int traceMargin = 3;

bool sameMix(const displays::WaveMix& a, const displays::WaveMix& b) noexcept
{
    // Compares every field of WaveMix; one left out could change without the outline being
    // redrawn.
    return a.wave1 == b.wave1 && a.wave2 == b.wave2 && a.level1 == b.level1 && a.level2 == b.level2 &&
           a.pulseWidth == b.pulseWidth && a.sub == b.sub && a.noise == b.noise && a.ratio == b.ratio;
}

} // namespace

WaveDisplay::WaveDisplay(VelmorSynthAudioProcessor& p) : SynthDisplay(p, "WAVE", palette::accentViolet)
{
    addAndMakeVisible(trace);
}

displays::WaveMix WaveDisplay::readMix() const
{
    displays::WaveMix mix;
    mix.wave1 = int(readParam("osc1_wave", 0.0f));
    mix.wave2 = int(readParam("osc2_wave", 0.0f));
    mix.level1 = readParam("osc1_level", 100.0f) / 100.0f;
    mix.level2 = readParam("osc2_level", 0.0f) / 100.0f;
    mix.pulseWidth = readParam("pulse_width", 50.0f) / 100.0f;
    mix.sub = readParam("sub_level", 0.0f) / 100.0f;
    mix.noise = readParam("noise_level", 0.0f) / 100.0f;
    // Twelve semitones double the frequency: oscillator 2 at 7 and oscillator 1 at -5 give a ratio
    // of 2.
    mix.ratio = std::exp2((readParam("osc2_semi", 0.0f) - readParam("osc1_semi", 0.0f)) / 12.0f);
    return mix;
}

void WaveDisplay::resized()
{
    // Room around the content for the line's round ends.
    trace.setBounds(contentArea().getSmallestIntegerContainer().expanded(traceMargin));
}

void WaveDisplay::paint(juce::Graphics& g)
{
    using namespace displays;
    const auto mix = readMix();
    const auto area = drawFrame(g, {});
    const float centre = area.getY() + area.getHeight() / 2.0f;
    if (area.getWidth() > 0.0f)
    {
        g.setColour(palette::displayGrid);
        g.fillRect(area.getX(), std::trunc(centre), area.getWidth(), 1.0f);
    }

    // Children paint after their parent, so the trace already holds this mix when its turn comes.
    trace.setMix(mix, accent);
    if (peakOf(waveSamples(mix)) < silentPeak)
    {
        g.setColour(palette::secondaryText);
        g.setFont(plainFont(11.0f));
        g.drawText("(silent)", area, juce::Justification::centred, true);
    }
}

WaveDisplay::Trace::Trace()
{
    setInterceptsMouseClicks(false, false);
}

void WaveDisplay::Trace::setMix(const displays::WaveMix& newMix, juce::Colour accent)
{
    // Without hasMix, a first mix equal to the defaults could be taken for no change.
    if (hasMix && sameMix(newMix, mix) && accent == colour)
        return;
    mix = newMix;
    colour = accent;
    hasMix = true;
    // A smooth outline costs less to draw than its image costs to copy.
    setBufferedToImage(mix.noise > 0.0f);
    repaint();
}

void WaveDisplay::Trace::paint(juce::Graphics& g)
{
    using namespace displays;
    if (!hasMix)
        return;
    const auto samples = waveSamples(mix);
    const float peak = peakOf(samples);
    if (peak < silentPeak)
        return;

    // Takes off the margin added in resized, leaving it for the line's thickness and ends.
    const auto area = getLocalBounds().toFloat().reduced((float)traceMargin);
    const float centre = area.getCentreY();
    // Scaled by the peak, so quiet and loud mixes fill the same height: 100 high with a peak of
    // 0.5 gives 90, and a sample of 0.5 lands 45 from the centre.
    const float scale = 0.45f * area.getHeight() / peak;
    // 360 points have 359 gaps, which puts the last point on the right edge.
    const float step = area.getWidth() / float(waveSampleCount - 1);
    std::array<juce::Point<float>, waveSampleCount> points;
    for (int i = 0; i < waveSampleCount; ++i)
        points[size_t(i)] = {area.getX() + float(i) * step, centre - scale * samples[size_t(i)]};

    juce::Path fill;
    fill.preallocateSpace(3 * (waveSampleCount + 3));
    fill.startNewSubPath(points[0]);
    for (int i = 1; i < waveSampleCount; ++i)
        fill.lineTo(points[size_t(i)]);
    // Closing along the centre line keeps the fill between it and the wave, above and below.
    fill.lineTo(area.getRight(), centre);
    fill.lineTo(area.getX(), centre);
    fill.closeSubPath();
    g.setColour(colour.withAlpha(juce::uint8(0x1f)));
    g.fillPath(fill);

    g.setColour(colour);
    strokeWithRoundJoints(g, points.data(), waveSampleCount, 2.0f);
}
