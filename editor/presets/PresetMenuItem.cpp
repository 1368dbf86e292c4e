/*
 * Paints one menu row from left to right and derives its tags and icon colour from the preset's
 * features. One constructor takes the features and analyses them at once; the other takes a
 * function that is called when paint or getTags first needs them. Both ways end in describe, which
 * fills the fields that paint reads.
 */
#include "PresetMenuItem.h"

#include "PresetDrawing.h"
#include "editor/style/Palette.h"

PresetMenuItem::PresetMenuItem(juce::String nameToShow, const character::Features& f,
                               juce::Colour accentColour, std::function<bool()> currentCheck, bool favourite)
    : juce::PopupMenu::CustomComponent(true), name(std::move(nameToShow)), features(f), accent(accentColour),
      isCurrent(std::move(currentCheck)), isFavourite(favourite)
{
    describe();
}

PresetMenuItem::PresetMenuItem(juce::String nameToShow, FeatureSource source, juce::Colour accentColour,
                               std::function<bool()> currentCheck, bool favourite)
    : juce::PopupMenu::CustomComponent(true), featureSource(std::move(source)), name(std::move(nameToShow)),
      accent(accentColour), isCurrent(std::move(currentCheck)), isFavourite(favourite)
{
}

void PresetMenuItem::describe()
{
    if (featureSource != nullptr)
    {
        features = featureSource();
        // An empty source marks the row as described, so later paints and getTags calls skip the
        // read and the analysis.
        featureSource = nullptr;
    }
    const auto info = character::analyse(features);
    tags = character::makeTags(info, 3);
    shapeColour = juce::Colour(character::shapeTag(info.shape).colour);
}

const std::vector<character::Tag>& PresetMenuItem::getTags()
{
    if (featureSource != nullptr)
        describe();
    return tags;
}

void PresetMenuItem::getIdealSize(int& idealWidth, int& idealHeight)
{
    idealWidth = 470;
    idealHeight = 26;
}

void PresetMenuItem::paint(juce::Graphics& g)
{
    if (featureSource != nullptr)
        describe();
    const float W = static_cast<float>(getWidth()), H = static_cast<float>(getHeight());
    if (isItemHighlighted())
        g.fillAll(palette::rowHighlight);
    if (W < 16.0f)
        return;

    // rem is the width still free, and each part takes at most that, so a narrow row shrinks its
    // right-hand parts to nothing. At width 470 it runs 454, 440 after the dot, 280 after the
    // name, 228 after the icon and 220 for the chips.
    float rem = std::max(W - 16.0f, 0.0f);
    const float h = std::max(H - 6.0f, 0.0f);
    const float dotW = std::min(rem, 14.0f);
    const float x = dotW + 8.0f;
    rem -= dotW;

    const bool current = isCurrent != nullptr && isCurrent();
    if (current)
    {
        g.setColour(accent);
        g.fillEllipse((dotW - 7.0f) / 2.0f + 8.0f, (h - 7.0f) / 2.0f + 3.0f, 7.0f, 7.0f);
    }

    float nameW = std::min(rem, 160.0f);
    const float nameRight = x + nameW;
    rem -= nameW;
    if (isFavourite)
    {
        // The star takes the right end of the name column and shortens the text. nameRight stays
        // put, so icons line up between rows with and without a star.
        const float starW = std::min(nameW, 16.0f);
        drawStar(g, {nameRight - starW, 5.0f, starW, std::max(h - 4.0f, 0.0f)}, true, palette::accentGold);
        nameW -= starW;
    }

    g.setFont(presetFont(13.5f, current));
    g.setColour(current ? palette::white : palette::white.withAlpha(static_cast<juce::uint8>(0xe0)));
    g.drawText(name, juce::Rectangle<float>(x, 3.0f, nameW, h), juce::Justification::centredLeft, true);

    const float iconW = std::min(rem, 52.0f);
    drawShapeIcon(g, {nameRight, 4.0f, iconW, std::max(h - 2.0f, 0.0f)}, features, shapeColour);
    rem -= iconW;

    const float gap = std::min(rem, 8.0f);
    rem -= gap;
    drawTagChips(g, {nameRight + iconW + gap, (h - 16.0f) / 2.0f + 3.0f, rem, 16.0f}, tags, 10.0f);
}
