/*
 * Draws a summary of the current sound over the preset box: pill at the left, shape icon at the
 * right and tag chips just before the icon. setSound analyses the features and stores what paint
 * needs, so painting does no analysis. Both work on the same members, which change only when the
 * key built from the new sound differs.
 */
#include "PresetBoxBadge.h"

#include "PresetDrawing.h"
#include "editor/style/Palette.h"

#include <cmath>

juce::String envelopeKey(const character::Features& f)
{
    const auto rounded = [](float v) { return juce::String(juce::roundToInt(v)); };
    // Rounding absorbs tiny parameter movements: attacks of 0.0121 and 0.0124 both give 12.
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
    // Returning before anything is stored keeps the per-tick call from repainting an unchanged
    // badge.
    if (key == changeKey)
        return;
    changeKey = key;
    text = newText;
    features = f;
    tags = std::move(newTags);
    shapeColour = juce::Colour(character::shapeTag(info.shape).colour);
    repaint();
}

void PresetBoxBadge::paint(juce::Graphics& g)
{
    // b is the free width, reduced as each piece is placed. At width 216 without a pill it is 200,
    // then 178 after the arrow, so the icon spans 140 to 186.
    float b = std::max(static_cast<float>(getWidth()) - 16.0f, 0.0f);
    b -= std::min(b, 22.0f); // the box's arrow keeps its room
    const float d = std::max(static_cast<float>(getHeight()) - 8.0f, 0.0f);
    float x0 = 8.0f;

    if (text.isNotEmpty())
    {
        const auto pill = text.toUpperCase();
        const auto font = presetFont(10.5f, true);
        const float pw = presetdrawing::textWidth(font, pill) + 14.0f;
        const float used = std::min(b, pw);
        const juce::Rectangle<float> area((used - pw) / 2.0f + 8.0f, (d - 18.0f) / 2.0f + 4.0f, pw, 18.0f);
        g.setColour(palette::categoryPill);
        g.fillRoundedRectangle(area, 4.0f);
        g.setFont(font);
        g.setColour(palette::white.withAlpha(static_cast<juce::uint8>(0xbf)));
        g.drawText(pill, area, juce::Justification::centred, true);
        b -= used;
        x0 = used + 8.0f;
    }

    const float iw = std::min(b, 46.0f);
    drawShapeIcon(g, {(iw - 46.0f) / 2.0f + x0 + b - iw, (d - 18.0f) / 2.0f + 4.0f, 46.0f, 18.0f}, features,
                  shapeColour);
    b -= iw;

    b -= std::min(b, 6.0f);
    const auto chipFont = presetFont(10.0f, true);
    float sum = 0.0f;
    for (const auto& tag : tags)
        sum += presetdrawing::textWidth(chipFont, tag.label) + 16.0f;
    // Chips end where the free width ends; if they need more than is left, they overhang evenly on
    // both sides.
    const float m = std::min(b, sum);
    drawTagChips(g, {x0 + b - m + (m - sum) / 2.0f, (d - 16.0f) / 2.0f + 4.0f, sum, 16.0f}, tags, 10.0f);
}
