/*
 * Paints one preset tile and turns mouse events into a choice or a deletion. The enter, exit and
 * move handlers only update two hover flags, and paint picks its colours from them. Painting and
 * clicking take the delete corner's size from the same constant, so mark and click area have to
 * change together.
 */
#include "PresetCard.h"

#include "PanelGeometry.h"
#include "PresetDrawing.h"
#include "editor/style/Palette.h"

void PresetCard::paint(juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    const float b = static_cast<float>(std::max(W - 8, 0));
    const float d = static_cast<float>(std::max(H - 8, 0));

    auto background = isAddCard ? palette::saveTile : palette::card;
    if (hovered)
        background = juce::Colour(presetpanel::hoverShade(background.getARGB()));
    g.setColour(background);
    g.fillRoundedRectangle(4.0f, 4.0f, b, d, 8.0f);

    g.setFont(presetFont(13.0f, true));
    // Cards with a content painter get a title row above it. The add tile takes the other layout
    // even if a painter is set, as does a card without one.
    if (paintContent != nullptr && !isAddCard)
    {
        g.setColour(colour);
        g.fillRoundedRectangle(4.0f, 4.0f, b, 4.0f, 2.0f);
        g.fillEllipse(14.0f, 18.0f, 10.0f, 10.0f);
        // The title stops short of the delete mark.
        const float titleW = std::max(b - 36.0f - (deletable ? 26.0f : 0.0f), 0.0f);
        g.setColour(palette::white);
        g.drawText(title, juce::Rectangle<float>(32.0f, 12.0f, titleW, 22.0f),
                   juce::Justification::centredLeft, true);
        // On a card 86 high this leaves 40 pixels, from 38 to 78, which ends 4 above the lower
        // edge of the painted body.
        paintContent(g, {12, 38, std::max(W - 24, 0), std::max(H - 46, 0)});
    }
    else
    {
        if (isAddCard)
        {
            g.setColour(palette::secondaryText);
            g.drawRoundedRectangle(4.5f, 4.5f, std::max(b - 1.0f, 0.0f), std::max(d - 1.0f, 0.0f), 8.0f,
                                   1.0f);
        }
        else
        {
            g.setColour(colour);
            g.fillRoundedRectangle(4.0f, 4.0f, b, 4.0f, 2.0f);
            g.fillEllipse(14.0f, 20.0f, 12.0f, 12.0f);
        }
        g.setColour(isAddCard ? palette::white.withAlpha(static_cast<juce::uint8>(0xd9)) : palette::white);
        g.drawText(title,
                   juce::Rectangle<float>(10.0f, 8.0f, static_cast<float>(std::max(W - 20, 0)),
                                          static_cast<float>(std::max(H - 16, 0))),
                   juce::Justification::centredBottom, true);
    }

    // Every deletable card shows its delete corner, content or not.
    if (deletable)
        paintDeleteMark(g);
}

// The mark fits the 34-pixel corner and shrinks on smaller cards. At width 200 the corner starts
// at 166, the hover disc spans 172 to 194 and the cross runs from 178 to 188.
void PresetCard::paintDeleteMark(juce::Graphics& g) const
{
    const int W = getWidth(), H = getHeight();
    const int cs = std::min(W, presetpanel::deleteCornerSize),
              ct = std::min(H, presetpanel::deleteCornerSize);
    const float x0 = static_cast<float>(W - cs);
    if (deleteHovered)
    {
        g.setColour(palette::accentRed);
        g.fillEllipse(x0 + 6.0f, 6.0f, static_cast<float>(std::max(cs - 12, 0)),
                      static_cast<float>(std::max(ct - 12, 0)));
    }
    const float l = x0 + 12.0f, t = 12.0f;
    const float r = l + static_cast<float>(std::max(cs - 24, 0)),
                bottom = t + static_cast<float>(std::max(ct - 24, 0));
    g.setColour(deleteHovered ? palette::white : palette::white.withAlpha(static_cast<juce::uint8>(0x8c)));
    g.drawLine(l, t, r, bottom, 2.0f);
    g.drawLine(r, t, l, bottom, 2.0f);
}

void PresetCard::mouseEnter(const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void PresetCard::mouseExit(const juce::MouseEvent&)
{
    hovered = false;
    // No mouseMove follows once the pointer has left, so the corner's highlight must be cleared
    // here too.
    deleteHovered = false;
    repaint();
}

void PresetCard::mouseMove(const juce::MouseEvent& e)
{
    const bool inCorner = deletable && presetpanel::isInDeleteCorner(getWidth(), e.x, e.y);
    // Repaints only when the pointer crosses the corner's border, not on each movement.
    if (inCorner != deleteHovered)
    {
        deleteHovered = inCorner;
        repaint();
    }
}

void PresetCard::mouseUp(const juce::MouseEvent& e)
{
    // A press dragged off the card and released elsewhere chooses nothing.
    if (getLocalBounds().contains(e.getPosition()))
        releasedAt(e.x, e.y);
}

// The corner is tested first and returns even without an onDelete callback, so a release there
// never falls through to onClick and loads the preset.
void PresetCard::releasedAt(int x, int y)
{
    if (deletable && presetpanel::isInDeleteCorner(getWidth(), x, y))
    {
        if (onDelete != nullptr)
            onDelete();
        return;
    }
    if (onClick != nullptr)
        onClick();
}
