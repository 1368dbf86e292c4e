/*
 * Paints a rounded panel and, inside it, either a centred message or one cell per published
 * arpeggiator step. Each paint reads the switch, step count, playing step and notes afresh from
 * the processor, so the component holds no pattern of its own. Cell sizes, positions and texts
 * come from the ArpCells functions.
 */
#include "ArpDisplay.h"

#include "../../plugin/PluginProcessor.h"
#include "../style/Palette.h"
#include "ArpCells.h"
#include "DisplayFonts.h"

ArpDisplay::ArpDisplay(VelmorSynthAudioProcessor& p) : processor(p)
{
    setInterceptsMouseClicks(false, false);
}

void ArpDisplay::paint(juce::Graphics& g)
{
    using namespace displays;
    const float panelW = std::max(float(getWidth()) - 4.0f, 0.0f);
    const float panelH = std::max(float(getHeight()) - 12.0f, 0.0f);
    g.setColour(palette::displayPanel);
    g.fillRoundedRectangle(2.0f, 6.0f, panelW, panelH, 5.0f);
    const juce::Rectangle<float> inner(8.0f, 12.0f, std::max(panelW - 12.0f, 0.0f),
                                       std::max(panelH - 12.0f, 0.0f));

    const auto* arpOn = processor.getParameterState().getRawParameterValue("arp_on");
    // A parameter that is not found counts as off and so leads to the "ARP OFF" message.
    const bool on = arpOn != nullptr && arpOn->load(std::memory_order_relaxed) > 0.5f;
    const auto& arp = processor.getArpeggiator();
    const int n = std::min(arp.publishedSteps(), maxArpCells);

    g.setFont(plainFont(11.0f));
    // Returning here also guarantees at least one step for the width calculation and loop below.
    if (const auto message = arpMessage(on, n); message.isNotEmpty())
    {
        g.setColour(palette::secondaryText);
        g.drawText(message, inner, juce::Justification::centred, true);
        return;
    }

    // Read once before the loop, so one paint never lights two cells.
    const int playing = arp.playingStep();
    const float cellW = arpCellWidth(inner.getWidth(), n);
    for (int i = 0; i < n; ++i)
    {
        const juce::Rectangle<float> cell(arpCellX(i, cellW), inner.getY(), cellW, inner.getHeight());
        const bool lit = i == playing;
        g.setColour(lit ? palette::accentTeal : palette::accentTeal.withAlpha(juce::uint8(0x2e)));
        g.fillRoundedRectangle(cell, 3.0f);

        const int note = arp.publishedNote(i);
        if (cellW >= arpLabelMinWidth && note >= 0)
        {
            g.setColour(lit ? palette::displayPanel : palette::white.withAlpha(juce::uint8(0xb2)));
            g.drawText(noteName(note), cell, juce::Justification::centred, true);
        }
    }
}
