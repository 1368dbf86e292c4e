/*
 * Draws a two-channel level meter with a dB scale, held peak lines and a numeric readout. The
 * owner calls tick, which advances the ballistics from the source and requests a repaint; paint
 * then only reads that state. Positions come from a layout recomputed for the current size.
 */
#include "OutputMeter.h"

#include "../style/Palette.h"
#include "DisplayFonts.h"

#include <cmath>

OutputMeter::OutputMeter(const MeterSource& s) : source(s)
{
    setInterceptsMouseClicks(false, false);
}

// The falls and holds are counted in calls, so the calling rate sets the meter's speed. Repaints
// for other reasons do not advance it.
void OutputMeter::tick()
{
    state.tick(source);
    repaint();
}

void OutputMeter::paint(juce::Graphics& g)
{
    using namespace displays;
    const auto m = MeterLayout::forSize(float(getWidth()), float(getHeight()));

    g.setColour(palette::meterBackground);
    g.fillRoundedRectangle(0.0f, 0.0f, float(getWidth()), float(getHeight()), 6.0f);

    g.setFont(plainFont(8.0f));
    for (const int mark : {0, -6, -12, -24, -36})
    {
        // Marks go through the same mapping as the bars and peaks, so they line up at any height.
        const float y = m.yOf(float(mark));
        if (m.barsRight > m.barsX)
        {
            g.setColour(palette::meterGrid);
            g.fillRect(m.barsX, std::trunc(y), m.barsRight - m.barsX, 1.0f);
        }
        g.setColour(palette::secondaryText);
        g.drawText(juce::String(mark), juce::Rectangle<float>(6.0f, y - 5.0f, m.scaleW, 10.0f),
                   juce::Justification::centredRight, true);
    }

    for (int c = 0; c < 2; ++c)
    {
        const float x = m.barX(c);
        g.setColour(palette::meterTrack);
        g.fillRoundedRectangle(x, m.barsTop, m.barW, m.barsH, 2.0f);

        const float level = state.levelDb[size_t(c)];
        // At or below -48 dB the bar would have no height, so the empty track shows alone.
        if (level > meterScaleBottomDb)
        {
            // The gradient spans the whole track, so a height always has one colour.
            juce::ColourGradient gradient(palette::meterGreen, x, m.barsBottom, palette::meterRed, x,
                                          m.barsTop, false);
            // Stops are fractions of the 54 dB range from the bottom: solid green up to about -18
            // dB, amber near -6 and red at +6.
            gradient.addColour(0.55, palette::meterGreen);
            gradient.addColour(0.78, palette::meterAmber);
            g.setGradientFill(gradient);
            const float top = m.yOf(level);
            g.fillRoundedRectangle(x, top, m.barW, std::max(m.barsBottom - top, 0.0f), 2.0f);
        }

        const float peak = state.peakDb[size_t(c)];
        if (peak > meterScaleBottomDb)
        {
            g.setColour(palette::white.withAlpha(juce::uint8(0xd9)));
            g.fillRect(x, std::trunc(m.yOf(peak)), m.barW, 1.0f);
        }
    }

    g.setColour(palette::secondaryText);
    g.setFont(boldFont(10.0f));
    g.drawText("OUT", juce::Rectangle<float>(6.0f, 6.0f, m.innerW, m.titleH), juce::Justification::centred,
               true);

    g.setColour(palette::white);
    g.setFont(plainFont(9.0f));
    // The readout uses the held peaks rather than the moving bars, so a brief maximum stays
    // readable.
    g.drawText(meterReadout(state.peakDb[0], state.peakDb[1]),
               juce::Rectangle<float>(6.0f, m.barsBottom, m.innerW, m.readoutH), juce::Justification::centred,
               true);
}
