/*
 * Paints the unison voices as dots joined to the centre of the panel by faint lines. Each paint
 * reads the parameters afresh, has the base draw the frame, then adds the axes and labels, and the
 * voices last so they lie on top. The positions and the status text come from the layout
 * functions, which do no drawing.
 */
#include "UnisonDisplay.h"

#include "../style/Palette.h"
#include "DisplayFonts.h"
#include "UnisonLayout.h"

#include <cmath>

UnisonDisplay::UnisonDisplay(VelmorSynthAudioProcessor& p) : SynthDisplay(p, "UNISON", palette::accentPurple)
{
}

juce::String UnisonDisplay::statusText() const
{
    return displays::unisonStatus(displays::unisonVoices(readParam("unison", 0.0f)),
                                  readParam("unison_detune", 20.0f));
}

void UnisonDisplay::paint(juce::Graphics& g)
{
    using namespace displays;
    const int voices = unisonVoices(readParam("unison", 0.0f));
    const float detune = readParam("unison_detune", 20.0f);
    const float width = readParam("unison_width", 70.0f) / 100.0f;

    const auto area = drawFrame(g, statusText());
    const auto centre = area.getCentre();

    g.setColour(palette::displayGrid);
    // Truncating puts the one-unit line on a whole coordinate, so it isn't blurred over two pixels
    // at scale 1.
    if (area.getHeight() > 0.0f)
        g.fillRect(std::trunc(centre.x), area.getY(), 1.0f, area.getHeight());
    if (area.getWidth() > 0.0f)
        g.fillRect(area.getX(), std::trunc(centre.y), area.getWidth(), 1.0f);

    g.setColour(palette::secondaryText);
    g.setFont(plainFont(9.0f));
    g.drawText("L", area.withWidth(12.0f), juce::Justification::bottomLeft, true);
    g.drawText("R", juce::Rectangle<float>(area.getRight() - 12.0f, area.getY(), 12.0f, area.getHeight()),
               juce::Justification::bottomRight, true);

    for (int i = 0; i < voices; ++i)
    {
        // A single voice lands on the centre, where its line has no length.
        const auto dot = unisonDot(i, voices, width, detune, area);
        g.setColour(accent.withAlpha(juce::uint8(0x59)));
        g.drawLine({centre, dot}, 1.0f);
        g.setColour(accent);
        g.fillEllipse(dot.x - 5.0f, dot.y - 5.0f, 10.0f, 10.0f);
    }
}
