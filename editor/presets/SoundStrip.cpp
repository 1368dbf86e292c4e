/*
 * Draws a one-line strip about the current sound and works out which tooltip belongs to a point in
 * it. setSound derives info and tags from the features and asks for a repaint only if a text key
 * built from the new values differs from that of the stored ones. paint shares out the width among
 * the parts and keeps the rectangles it used; tooltipAt tests points against those, so hit areas
 * follow the last paint, not the last setSound.
 */
#include "SoundStrip.h"

#include "PresetBoxBadge.h"
#include "PresetDrawing.h"
#include "editor/style/Palette.h"

namespace
{
juce::String jp(const char* utf8)
{
    return juce::String::fromUTF8(utf8);
}

const juce::String captionTip =
    jp("この音を決めているつまみ（画面で光っているもの）。ここを回すと、この音らしさが変わります");
const juce::String shapeTip = jp("音の形（音量の変わり方）。平らに続く＝ロングトーン／坂で上がる＝ゆっくり始"
                                 "まる／とがって落ちる＝すぐ消える");
const juce::String generalTip = jp("いまの音の性格（つまみを回すと変わります）");
} // namespace

juce::String SoundStrip::makeKey(const std::vector<character::Tag>& t, const juce::String& l,
                                 const juce::String& c, const character::Features& f) const
{
    juce::String key = l + c;
    for (const auto& tag : t)
        key << "|" << tag.label;
    key << "|" << envelopeKey(f);
    return key;
}

void SoundStrip::setSound(const character::Features& f, const juce::String& newLabel,
                          const juce::String& newCaption)
{
    const auto newInfo = character::analyse(f);
    auto newTags = character::makeTags(newInfo, 99);
    // An early return stores nothing, so the next call still compares with the last accepted sound
    // and a slow drift adds up until the key changes. firstUpdate lets the first call through even
    // if it matches the initial state.
    if (!firstUpdate && makeKey(newTags, newLabel, newCaption, f) == makeKey(tags, label, caption, features))
        return;
    features = f;
    info = newInfo;
    tags = std::move(newTags);
    label = newLabel;
    caption = newCaption;
    firstUpdate = false;
    repaint();
}

void SoundStrip::paint(juce::Graphics& g)
{
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    g.setColour(palette::sectionPanel);
    g.fillRoundedRectangle(0.0f, 0.0f, W, H, 5.0f);
    const float h = std::max(H - 8.0f, 0.0f);
    // rem is the width still free and x the next left edge. Each part takes at most what is left,
    // so a narrow strip starves the later parts instead of giving them negative widths. At W =
    // 1000, rem goes 980, 926 after the title, 836 after the icon and 826 after the gap, with x at
    // 164.
    float rem = std::max(W - 20.0f, 0.0f);

    const float titleW = std::min(rem, 54.0f);
    g.setFont(presetFont(11.5f, true));
    g.setColour(palette::secondaryText);
    g.drawText("SOUND", juce::Rectangle<float>(10.0f, 4.0f, titleW, h), juce::Justification::centredLeft,
               true);
    float x = 10.0f + titleW;
    rem -= titleW;

    const float iw = std::min(rem, 90.0f);
    shapeArea = {x, 4.0f, iw, h};
    drawShapeIcon(g, shapeArea, features, juce::Colour(character::shapeTag(info.shape).colour));
    x += iw;
    rem -= iw;
    const float pad = std::min(rem, 10.0f);
    x += pad;
    rem -= pad;

    if (label.isNotEmpty())
    {
        const float lw = std::min(rem, 280.0f);
        g.setFont(presetFont(15.0f, true));
        g.setColour(palette::white.withAlpha(static_cast<juce::uint8>(0xe6)));
        g.drawText(jp("≈ ") + label, juce::Rectangle<float>(x + rem - lw, 4.0f, lw, h),
                   juce::Justification::centredRight, true);
        rem -= lw;
    }

    const auto chipFont = presetFont(12.5f, true);
    float sum = 0.0f;
    for (const auto& tag : tags)
        sum += presetdrawing::textWidth(chipFont, tag.label) + 20.0f;
    // The cap leaves the caption at least 45% of the free width: of 546 units, the chips get about
    // 300 at most.
    const float cw = std::min(0.55f * rem, sum);
    const float used = std::min(rem, cw);
    chipAreas = drawTagChips(g, {x + (used - cw) / 2.0f, (h - 22.0f) / 2.0f + 4.0f, cw, 22.0f}, tags, 12.5f);
    x += used;
    rem -= used;
    captionArea = {x, 4.0f, rem, h};

    if (caption.isNotEmpty())
    {
        const float gap = std::min(rem, 12.0f);
        x += gap;
        rem -= gap;
        g.setFont(presetFont(14.5f, false));
        g.setColour(palette::accentGold);
        g.drawFittedText(caption, juce::roundToInt(x), 4, juce::roundToInt(rem), juce::roundToInt(h),
                         juce::Justification::centredLeft, 1, 0.75f);
    }
}

juce::String SoundStrip::tooltipAt(juce::Point<float> p) const
{
    // Until the next paint, tags can be newer than chipAreas and differ in number, so the index is
    // checked against both.
    for (size_t i = 0; i < chipAreas.size() && i < tags.size(); ++i)
        if (chipAreas[i].contains(p))
            return tags[i].description;
    if (caption.isNotEmpty() && captionArea.contains(p))
        return captionTip;
    if (shapeArea.contains(p))
        return shapeTip;
    return generalTip;
}

juce::String SoundStrip::getTooltip()
{
    return tooltipAt(getMouseXYRelative().toFloat());
}
