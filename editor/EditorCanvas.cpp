/*
 * Paints the editor's own layer of the design canvas and works out which rectangles to repaint
 * when a hint or a glow changes. Painting and invalidating share hintArea, glowArea and touchedBy,
 * so the rectangle asked for is the same one the paint step clips to; changing a margin in one
 * place keeps both in step. The paint methods only read hintIds, the glow counters and the learn
 * state. The code that changes those passes the affected areas to repaintCanvas.
 */
#include "PluginEditor.h"

#include "style/Palette.h"

namespace
{
constexpr float highlightCorner = 8.0f;
constexpr float highlightLine = 1.8f;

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
    // Later calls draw over earlier ones: the highlights must follow the section panels, whose
    // fill would otherwise be painted over them.
    g.fillAll(palette::canvasBackground);
    paintTitle(g);
    paintSectionPanels(g);
    paintHints(g);
    paintGlows(g);
    paintMidiLearn(g);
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
        // Cut to the panel first: the rounded shape is then rasterised over
        // the repainted part of this panel only, not over the bounds of every
        // area repainted, which at a scale that is not whole costs milliseconds.
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(s->bounds);
        g.fillRoundedRectangle(r, 6.0f);
        g.setColour(s->accent);
        g.fillRoundedRectangle(r.withHeight(3.0f), 1.5f);
    }
}

namespace
{
// Leaves a margin of one unit on each side: a control at (10, 20) of 100 x 30 gives (9, 19, 102,
// 32). getBounds is relative to the parent, so the result fits the canvas only for a control
// placed directly on it.
juce::Rectangle<float> hintArea(const juce::Component& control)
{
    const auto b = control.getBounds();
    return {(float)b.getX() - 1.0f, (float)b.getY() - 1.0f, (float)juce::jmax(0, b.getWidth() + 2),
            (float)juce::jmax(0, b.getHeight() + 2)};
}

// Three units out on each side, two more than a hint. With a line of 1.8 the glow's outline runs
// from 2.1 to 3.9 units outside the control and the hint's from 0.1 to 1.9, so a control with both
// shows two separate outlines.
juce::Rectangle<float> glowArea(const juce::Component& target)
{
    const auto b = target.getBounds();
    return {(float)b.getX() - 3.0f, (float)b.getY() - 3.0f, (float)(juce::jmax(0, b.getWidth() + 4) + 2),
            (float)(juce::jmax(0, b.getHeight() + 4) + 2)};
}

// What a highlight's fill and outline touch, with room for the anti-aliasing.
juce::Rectangle<int> touchedBy(const juce::Rectangle<float>& highlight)
{
    // The outline is centred on the edge, so half of it lies outside: 0.9 plus 1 is 1.9 on each
    // side. The hint area (9, 19, 102, 32) becomes (7, 17, 106, 36).
    return highlight.expanded(highlightLine / 2.0f + 1.0f).getSmallestIntegerContainer();
}
} // namespace

// Follows hintIds as they are now, so whoever changes the hints must call this before and after
// the change to cover the old outlines too. IDs without a control add nothing.
juce::RectangleList<int> VelmorSynthAudioProcessorEditor::hintAreas() const
{
    juce::RectangleList<int> areas;
    for (const auto& id : hintIds)
        if (const auto* control = getControl(id))
            areas.add(touchedBy(hintArea(*control)));
    return areas;
}

juce::RectangleList<int> VelmorSynthAudioProcessorEditor::glowAreas() const
{
    juce::RectangleList<int> areas;
    for (const auto& entry : macroGlow.counters())
        if (const auto* target = glowTarget(entry.first))
            areas.add(touchedBy(glowArea(*target)));
    return areas;
}

void VelmorSynthAudioProcessorEditor::repaintCanvas(const juce::RectangleList<int>& areas)
{
    for (const auto& r : areas)
    {
        canvasRepaints.add(r);
        getCanvas().repaint(r);
    }
}

juce::RectangleList<int> VelmorSynthAudioProcessorEditor::takeCanvasRepaints()
{
    // Copied before clearing, so an area is reported by one call and not again by the next.
    auto taken = canvasRepaints;
    canvasRepaints.clear();
    return taken;
}

void VelmorSynthAudioProcessorEditor::paintHints(juce::Graphics& g) const
{
    for (const auto& id : hintIds)
    {
        const auto* control = getControl(id);
        if (control == nullptr)
            continue;
        const auto r = hintArea(*control);
        // Cut to the highlight, as the panels are.
        if (!g.clipRegionIntersects(touchedBy(r)))
            continue;
        // Restores the clip at the end of each pass; without it the next hint would be cut to this
        // one's area and mostly vanish.
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(touchedBy(r));
        g.setColour(palette::hintFill);
        g.fillRoundedRectangle(r, highlightCorner);
        g.setColour(palette::hintOutline);
        g.drawRoundedRectangle(r, highlightCorner, highlightLine);
    }
}

juce::Component* VelmorSynthAudioProcessorEditor::glowTarget(const juce::String& key) const
{
    // The display keys name slots, not entries of controlsById, so they are tested before the key
    // is looked up as a parameter ID. The result may be null, and callers skip it.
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
        const float e = MacroGlow::intensity(ticks);
        const auto r = glowArea(*target);
        if (!g.clipRegionIntersects(touchedBy(r)))
            continue;
        const juce::Graphics::ScopedSaveState saved(g);
        g.reduceClipRegion(touchedBy(r));
        // withAlpha replaces the palette colour's own alpha. At intensity 0.5 the fill gets 0.08,
        // or 20 of 255, and the outline 0.45, or 115, so the outline stays the stronger of the two
        // as the glow fades.
        g.setColour(palette::glow.withAlpha(alphaByte(e * 0.16f)));
        g.fillRoundedRectangle(r, highlightCorner);
        g.setColour(palette::glow.withAlpha(alphaByte(e * 0.9f)));
        g.drawRoundedRectangle(r, highlightCorner, highlightLine);
    }
}
