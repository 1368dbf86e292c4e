/*
 * Paints what the canvas itself shows: background, title, section panels, and two kinds of
 * highlight around controls. The highlights are drawn last, over the panels. Neither hints nor
 * glows store a position: they hold ids, and each paint looks up the component and takes its
 * current bounds. The ids and glow counters change during the editor's tick, which then asks the
 * canvas to repaint.
 */
#include "PluginEditor.h"

#include "style/Palette.h"

namespace
{
constexpr float highlightCorner = 8.0f;
constexpr float highlightLine = 1.8f;

// Clamps before converting, because a value outside 0..255 would wrap in the byte. Between the
// limits it rounds: 0.16 gives 40.8, so 41.
juce::uint8 alphaByte(float alpha) noexcept
{
    if (alpha <= 0.0f)
        return 0;
    if (alpha >= 1.0f)
        return 255;
    return (juce::uint8)juce::roundToInt(alpha * 255.0f);
}
} // namespace

void VelmorSynthAudioProcessorEditor::paintCanvas(juce::Graphics& g)
{
    g.fillAll(palette::canvasBackground);
    paintTitle(g);
    paintSectionPanels(g);
    paintHints(g);
    paintGlows(g);
}

void VelmorSynthAudioProcessorEditor::paintTitle(juce::Graphics& g) const
{
    g.setColour(palette::white);
    g.setFont(juce::Font(22.0f, juce::Font::bold));
    g.drawText("VELMOR SYNTH Free", juce::Rectangle<int>(16, 0, 232, 46), juce::Justification::centredLeft,
               true);

    g.setColour(palette::secondaryText);
    g.setFont(juce::Font(13.0f));
    g.drawText(juce::String("V") + JucePlugin_VersionString, juce::Rectangle<int>(248, 0, 60, 46),
               juce::Justification::centredLeft, false);
}

void VelmorSynthAudioProcessorEditor::paintSectionPanels(juce::Graphics& g) const
{
    for (const auto& s : sections.getSections())
    {
        // A tick repaints the displays only: panels outside that cost nothing.
        if (!g.clipRegionIntersects(s->bounds))
            continue;
        const auto r = s->bounds.toFloat();
        g.setColour(palette::sectionPanel);
        g.fillRoundedRectangle(r, 6.0f);
        g.setColour(s->accent);
        // Drawn after the panel so the accent strip covers its top 3 units.
        g.fillRoundedRectangle(r.withHeight(3.0f), 1.5f);
    }
}

void VelmorSynthAudioProcessorEditor::paintHints(juce::Graphics& g) const
{
    for (const auto& id : hintIds)
    {
        const auto* control = getControl(id);
        if (control == nullptr)
            continue;
        const auto b = control->getBounds();
        // One unit larger than the control on each side: x 100 and width 60 become 99 and 62.
        const juce::Rectangle<float> r((float)b.getX() - 1.0f, (float)b.getY() - 1.0f,
                                       (float)juce::jmax(0, b.getWidth() + 2),
                                       (float)juce::jmax(0, b.getHeight() + 2));
        g.setColour(palette::hintFill);
        g.fillRoundedRectangle(r, highlightCorner);
        g.setColour(palette::hintOutline);
        g.drawRoundedRectangle(r, highlightCorner, highlightLine);
    }
}

juce::Component* VelmorSynthAudioProcessorEditor::glowTarget(const juce::String& key) const
{
    // Display keys are not parameter ids, so they are matched to layout slots before the control
    // map is asked.
    if (key == MacroGlow::filterDisplayKey)
        return getSlotComponent(editor_layout::Slot::filterDisplay);
    if (key == MacroGlow::envelopeDisplayKey)
        return getSlotComponent(editor_layout::Slot::envelopeDisplay);
    return getControl(key);
}

void VelmorSynthAudioProcessorEditor::paintGlows(juce::Graphics& g) const
{
    for (const auto& [key, ticks] : macroGlow.counters())
    {
        const auto* target = glowTarget(key);
        if (target == nullptr)
            continue;
        // Fill and outline fade together with the counter: 22 of 45 ticks gives 0.489, so a fill
        // alpha of 20 and an outline alpha of 112.
        const float e = MacroGlow::intensity(ticks);
        const auto b = target->getBounds();
        // Three units larger on each side: x 100 and width 60 become 97 and 66, ending at 163.
        const juce::Rectangle<float> r((float)b.getX() - 3.0f, (float)b.getY() - 3.0f,
                                       (float)(juce::jmax(0, b.getWidth() + 4) + 2),
                                       (float)(juce::jmax(0, b.getHeight() + 4) + 2));
        g.setColour(palette::glow.withAlpha(alphaByte(e * 0.16f)));
        g.fillRoundedRectangle(r, highlightCorner);
        g.setColour(palette::glow.withAlpha(alphaByte(e * 0.9f)));
        g.drawRoundedRectangle(r, highlightCorner, highlightLine);
    }
}
