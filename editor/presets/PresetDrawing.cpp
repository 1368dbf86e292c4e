/*
 * Draws the small graphics of a preset row: an envelope curve on a tile and a line of tag pills.
 * The presetdrawing functions do the arithmetic without painting; the draw functions call them and
 * paint from the points or rectangles they return. Labels are measured with the same font that
 * later draws them, so the chip widths match the text.
 */
#include "PresetDrawing.h"

#include "editor/style/Palette.h"

#include <cmath>

juce::Font presetFont(float height, bool bold)
{
    return juce::Font(height, bold ? juce::Font::bold : juce::Font::plain);
}

namespace presetdrawing
{
std::array<juce::Point<float>, 5> shapeIconPoints(juce::Rectangle<float> area, const character::Features& f)
{
    const float x0 = area.getX() + 3.0f;
    const float top = area.getY() + 2.5f;
    const float ih = std::max(area.getHeight() - 5.0f, 0.0f);
    const float bottom = top + ih;
    // Square roots compress long times so that short ones stay visible: 0.04 and 1.0 become widths
    // of 0.2 and 1.0. Negative values are raised to 0 first, since their root would be NaN.
    const float a = std::sqrt(std::max(f.ampAttack, 0.0f));
    const float d = std::sqrt(std::max(f.ampDecay, 0.0f));
    const float r = std::sqrt(std::max(f.ampRelease, 0.0f));
    const float s = juce::jlimit(0.0f, 1.0f, f.ampSustain);
    const float total = a + d + 0.8f + r;
    // The divisor never drops below 1.2, so very short envelopes do not stretch across the tile.
    // With all times at 0 the total is 0.8 and the plateau takes two thirds of the width.
    const float u = std::max(area.getWidth() - 6.0f, 0.0f) / std::max(total, 1.2f);
    const float xA = x0 + a * u, xD = xA + d * u, xS = xD + 0.8f * u, xR = xS + r * u;
    const float plateau = bottom - ih * s;
    return {{{x0, bottom}, {xA, top}, {xD, plateau}, {xS, plateau}, {xR, bottom}}};
}

std::vector<juce::Rectangle<float>> chipLayout(juce::Rectangle<float> area,
                                               const std::vector<float>& labelWidths, float fontHeight)
{
    std::vector<juce::Rectangle<float>> chips;
    float x = area.getX();
    for (const float w : labelWidths)
    {
        // Padding scales with the font: at height 10 a label of 30 gives a chip of 41, and the
        // next chip starts 46 further right.
        const float c = w + 1.1f * fontHeight;
        // Stopping here instead of skipping keeps chip i paired with label i, even if a later,
        // narrower label would fit.
        if (x + c > area.getRight())
            break;
        chips.emplace_back(x, area.getY(), c, area.getHeight());
        x += c + 0.5f * fontHeight;
    }
    return chips;
}

juce::Colour chipTextColour(juce::Colour tagColour) noexcept
{
    // Moves a channel two sevenths of the way to 255: 0 becomes 72 after truncation, and 255
    // stays.
    const auto lift = [](juce::uint8 v)
    { return static_cast<juce::uint8>(255.0 - (255.0 - static_cast<double>(v)) * 5.0 / 7.0); };
    return juce::Colour(lift(tagColour.getRed()), lift(tagColour.getGreen()), lift(tagColour.getBlue()),
                        tagColour.getAlpha());
}

float textWidth(const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat(text);
}
} // namespace presetdrawing

void drawShapeIcon(juce::Graphics& g, juce::Rectangle<float> area, const character::Features& features,
                   juce::Colour colour)
{
    g.setColour(palette::iconTile);
    g.fillRoundedRectangle(area, 3.0f);
    const auto p = presetdrawing::shapeIconPoints(area, features);
    juce::Path curve;
    curve.startNewSubPath(p[0]);
    for (size_t i = 1; i < p.size(); ++i)
        curve.lineTo(p[i]);
    // Only the copy is closed, so the fill gets a bottom edge while the stroked curve has none.
    auto filled = curve;
    filled.closeSubPath();
    g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x40)));
    g.fillPath(filled);
    g.setColour(colour);
    g.strokePath(curve,
                 juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
}

std::vector<juce::Rectangle<float>> drawTagChips(juce::Graphics& g, juce::Rectangle<float> area,
                                                 const std::vector<character::Tag>& tags, float fontHeight)
{
    const auto font = presetFont(fontHeight, true);
    std::vector<float> widths;
    widths.reserve(tags.size());
    for (const auto& tag : tags)
        widths.push_back(presetdrawing::textWidth(font, tag.label));
    const auto chips = presetdrawing::chipLayout(area, widths, fontHeight);

    g.setFont(font);
    for (size_t i = 0; i < chips.size(); ++i)
    {
        const auto& chip = chips[i];
        const juce::Colour colour(tags[i].colour);
        const float corner = chip.getHeight() / 2.0f;
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(0x2e)));
        g.fillRoundedRectangle(chip, corner);
        g.setColour(colour.withAlpha(static_cast<juce::uint8>(0xe6)));
        g.drawRoundedRectangle({chip.getX() + 0.5f, chip.getY() + 0.5f,
                                std::max(chip.getWidth() - 1.0f, 0.0f),
                                std::max(chip.getHeight() - 1.0f, 0.0f)},
                               corner, 1.0f);
        g.setColour(presetdrawing::chipTextColour(colour));
        g.drawText(tags[i].label, chip, juce::Justification::centred, true);
    }
    return chips;
}
