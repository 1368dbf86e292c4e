/*
 * Gives the live displays their common frame and their read access to the processor. A subclass
 * passes its status text to drawFrame, which paints the panel and header and returns contentArea
 * for the subclass to draw in. Parameters are looked up by ID on each call, while engine values
 * come by reference.
 */
#include "SynthDisplay.h"

#include "../../plugin/PluginProcessor.h"
#include "../style/Palette.h"
#include "DisplayFonts.h"

SynthDisplay::SynthDisplay(VelmorSynthAudioProcessor& p, juce::String t, juce::Colour a)
    : processor(p), title(std::move(t)), accent(a)
{
    setInterceptsMouseClicks(false, false);
}

float SynthDisplay::readParam(const juce::String& id, float fallback) const
{
    // Relaxed order is enough here, since no other data is read on the strength of this value.
    if (const auto* value = processor.getParameterState().getRawParameterValue(id))
        return value->load(std::memory_order_relaxed);
    return fallback;
}

EasyAmounts SynthDisplay::readEasyAmounts() const
{
    using synth::units::fromPercent;
    // Filled by position, so the order here must match the fields of MacroAmounts.
    return {fromPercent(readParam("easy_bright", 0.0f)), fromPercent(readParam("easy_attack", 0.0f)),
            fromPercent(readParam("easy_length", 0.0f)), fromPercent(readParam("easy_space", 0.0f))};
}

const EngineDisplayState& SynthDisplay::engineState() const noexcept
{
    return processor.getEngine().displayState();
}

juce::Rectangle<float> SynthDisplay::drawFrame(juce::Graphics& g, const juce::String& status) const
{
    const auto w = float(getWidth());
    const auto h = float(getHeight());

    g.setColour(palette::displayPanel);
    g.fillRoundedRectangle(0.0f, 0.0f, w, h, 6.0f);
    g.setColour(accent.withAlpha(juce::uint8(0xe6)));
    g.fillRoundedRectangle(0.0f, 0.0f, w, 3.0f, 1.5f);

    const juce::Rectangle<float> header(10.0f, 6.0f, std::max(w - 20.0f, 0.0f), 16.0f);
    g.setColour(accent);
    g.setFont(displays::boldFont(11.0f));
    g.drawText(title, header, juce::Justification::centredLeft, true);
    if (status.isNotEmpty())
    {
        g.setColour(palette::secondaryText);
        g.setFont(displays::plainFont(10.0f));
        g.drawText(status, header, juce::Justification::centredRight, true);
    }
    return contentArea();
}

juce::Rectangle<float> SynthDisplay::contentArea() const
{
    const auto w = float(getWidth());
    const auto h = float(getHeight());
    // The header ends at 22 and 10 stays free below: 200 x 100 gives 180 x 64. A component too
    // small for the frame gets an empty area, not a negative size.
    return {10.0f, 26.0f, std::max(w - 20.0f, 0.0f), std::max(std::max(h - 26.0f, 0.0f) - 10.0f, 0.0f)};
}
