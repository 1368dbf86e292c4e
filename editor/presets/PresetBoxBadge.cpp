/*
 * Draws the badge and tells the box where the preset name may go. setSound reduces a sound to a
 * text key and stops when the key is unchanged, so repeated calls with the same sound cause no
 * repaint. paint and freeTextSpan both take their positions from layoutBadge with the same
 * upper-case text and tags, which keeps the name's span in line with the drawing.
 */
#include "PresetBoxBadge.h"

#include "PresetDrawing.h"
#include "editor/style/Palette.h"

#include <cmath>

// Rounding absorbs tiny changes: attack 0.005, decay 0.25, sustain 0.7 and release 0.3 give
// "5,250,70,300", and an attack of 0.0051 gives the same key.
juce::String envelopeKey(const character::Features& f)
{
    const auto rounded = [](float v) { return juce::String(juce::roundToInt(v)); };
    return rounded(f.ampAttack * 1000.0f) + "," + rounded(f.ampDecay * 1000.0f) + "," +
           rounded(f.ampSustain * 100.0f) + "," + rounded(f.ampRelease * 1000.0f);
}

PresetBoxBadge::PresetBoxBadge()
{
    setInterceptsMouseClicks(false, false);
}

void PresetBoxBadge::setSound(const juce::String& newText, const character::Features& f)
{
    const auto info = character::analyse(f);
    auto newTags = character::makeTags(info, 2);
    juce::String key = newText;
    for (const auto& tag : newTags)
        key << "|" << tag.label;
    key << "|" << envelopeKey(f);
    if (key == changeKey)
        return;
    changeKey = key;
    text = newText;
    features = f;
    tags = std::move(newTags);
    shapeColour = juce::Colour(character::shapeTag(info.shape).colour);
    repaint();
    // Called last, because the listener asks for freeTextSpan, which reads the text and tags
    // stored above.
    if (onLayoutChanged != nullptr)
        onLayoutChanged();
}

namespace
{
// Where the pill, the shape icon and the chips go in a badge of this size.
struct BadgeLayout
{
    juce::Rectangle<float> pill, icon, chips;
    float textLeft = 0.0f, textRight = 0.0f;
};

// b is the width still free; pill, icon and chips each take their share of it. A piece that lacks
// room keeps its full size and is centred on its share. At width 300 without a pill, the icon
// starts at 224, and chips 100 wide start at 118, leaving the name 4 to 112.
BadgeLayout layoutBadge(float width, float height, const juce::String& pillText,
                        const std::vector<character::Tag>& tags)
{
    BadgeLayout layout;
    float b = std::max(width - 16.0f, 0.0f);
    b -= std::min(b, 22.0f); // the box's arrow keeps its room
    const float d = std::max(height - 8.0f, 0.0f);
    float x0 = 8.0f;

    if (pillText.isNotEmpty())
    {
        const float pw = presetdrawing::textWidth(presetFont(10.5f, true), pillText) + 14.0f;
        const float used = std::min(b, pw);
        layout.pill = {(used - pw) / 2.0f + 8.0f, (d - 18.0f) / 2.0f + 4.0f, pw, 18.0f};
        b -= used;
        x0 = used + 8.0f;
    }

    const float iw = std::min(b, 46.0f);
    layout.icon = {(iw - 46.0f) / 2.0f + x0 + b - iw, (d - 18.0f) / 2.0f + 4.0f, 46.0f, 18.0f};
    b -= iw;

    b -= std::min(b, 6.0f);
    const auto chipFont = presetFont(10.0f, true);
    float sum = 0.0f;
    for (const auto& tag : tags)
        sum += presetdrawing::textWidth(chipFont, tag.label) + 16.0f;
    const float m = std::min(b, sum);
    layout.chips = {x0 + b - m + (m - sum) / 2.0f, (d - 16.0f) / 2.0f + 4.0f, sum, 16.0f};

    // The name keeps a gap of 6 to the pill and to whatever follows it.
    const float firstRight = tags.empty() ? layout.icon.getX() : layout.chips.getX();
    layout.textLeft = pillText.isNotEmpty() ? layout.pill.getRight() + 6.0f : 4.0f;
    // The right end never falls left of the left end, so a crowded badge yields an empty span.
    layout.textRight = std::max(layout.textLeft, firstRight - 6.0f);
    return layout;
}
} // namespace

juce::Range<int> PresetBoxBadge::freeTextSpan() const
{
    const auto layout = layoutBadge((float)getWidth(), (float)getHeight(), text.toUpperCase(), tags);
    // Both ends round inwards to keep the gaps whole: 60.2 to 111.8 becomes 61 to 111. If they
    // cross, juce::Range makes the span empty.
    return {juce::roundToInt(std::ceil(layout.textLeft)), juce::roundToInt(std::floor(layout.textRight))};
}

void PresetBoxBadge::resized()
{
    if (onLayoutChanged != nullptr)
        onLayoutChanged();
}

void PresetBoxBadge::paint(juce::Graphics& g)
{
    const auto pill = text.toUpperCase();
    const auto layout = layoutBadge((float)getWidth(), (float)getHeight(), pill, tags);

    if (text.isNotEmpty())
    {
        g.setColour(palette::categoryPill);
        g.fillRoundedRectangle(layout.pill, 4.0f);
        g.setFont(presetFont(10.5f, true));
        g.setColour(palette::white.withAlpha(static_cast<juce::uint8>(0xbf)));
        g.drawText(pill, layout.pill, juce::Justification::centred, true);
    }
    drawShapeIcon(g, layout.icon, features, shapeColour);
    drawTagChips(g, layout.chips, tags, 10.0f);
}
