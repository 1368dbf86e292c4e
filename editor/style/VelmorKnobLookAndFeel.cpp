/*
 * Paints the editor's toggles, labels and arc knobs from the shared palette. The constructor sets
 * default colours and installs the embedded fonts; JUCE then calls the overrides whenever a
 * control is built or painted. Shown labels and the editor of a slider's value box both size their
 * text with fittedLabelFontHeight, the editor with a lower floor. Drawing keeps no state between
 * calls; the one shared object is the listener that createSliderTextBox attaches to each box.
 */
#include "VelmorKnobLookAndFeel.h"

#include "EmbeddedFonts.h"
#include "Palette.h"

#include <algorithm>
#include <cmath>

namespace
{
// Multiplies the colour's own alpha instead of replacing it, so a fully transparent colour stays
// invisible. An opaque 255 at 0.5 gives 127.5, rounded to 128; the cap keeps a factor above 1 from
// wrapping in the eight-bit cast.
juce::Colour scaledAlpha(juce::Colour c, float factor)
{
    const auto alpha = std::min(255, (int)std::lround((float)c.getAlpha() * factor));
    return c.withAlpha((juce::uint8)alpha);
}
// Fits the text of a value box's editor into the box while it is typed: the
// label's font, shrunk in the label's steps. One object serves every box; it
// holds nothing.
struct ValueEditorFitting : juce::Label::Listener
{
    void labelTextChanged(juce::Label*) override {}

    void editorShown(juce::Label* label, juce::TextEditor& editor) override
    {
        const auto font = label->getLookAndFeel().getLabelFont(*label);
        auto fit = [&editor, font]
        {
            // The left indent is counted for both sides, and 2 more pixels are kept spare.
            const auto available = (float)(editor.getWidth() - editor.getBorder().getLeftAndRight() -
                                           2 * editor.getLeftIndent() - 2);
            // Each pass starts from the label's full-size font, so the text grows back when
            // characters are deleted.
            auto fitted = font;
            // Smaller than a shown label may be: a long typed text is seen whole.
            fitted.setHeight(
                VelmorKnobLookAndFeel::fittedLabelFontHeight(font, editor.getText(), available, 6.0f));
            if (fitted.getHeight() != editor.getFont().getHeight())
                editor.applyFontToAllText(fitted);
        };
        fit();
        // The callback is stored in the very editor it refers to, so the reference lasts as long
        // as it is needed; the font is a copy.
        editor.onTextChange = fit;
    }
};

ValueEditorFitting& valueEditorFitting()
{
    // Labels keep a bare pointer to a listener, so this object has to outlive them.
    static ValueEditorFitting fitting;
    return fitting;
}
} // namespace

VelmorKnobLookAndFeel::VelmorKnobLookAndFeel()
{
    setColour(juce::Slider::textBoxTextColourId, palette::white);
    setColour(juce::Slider::textBoxOutlineColourId, palette::transparent);
    setColour(juce::ComboBox::backgroundColourId, palette::comboBackground);
    setColour(juce::ComboBox::textColourId, palette::white);
    setColour(juce::ComboBox::outlineColourId, palette::comboOutline);
    setColour(juce::PopupMenu::backgroundColourId, palette::popupBackground);

    // Fonts are resolved through the process's default look-and-feel, so the
    // embedded typefaces are installed there as well as answered here.
    embedded_fonts::installAsDefault();
}

juce::Typeface::Ptr VelmorKnobLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    if (auto face = embedded_fonts::typefaceFor(font))
        return face;
    return juce::LookAndFeel_V4::getTypefaceForFont(font);
}

juce::Label* VelmorKnobLookAndFeel::createSliderTextBox(juce::Slider& slider)
{
    auto* box = juce::LookAndFeel_V4::createSliderTextBox(slider);
    box->addListener(&valueEditorFitting());
    return box;
}

void VelmorKnobLookAndFeel::drawToggleButton(juce::Graphics& g, juce::ToggleButton& button, bool, bool)
{
    const auto width = (float)button.getWidth();
    const auto height = (float)button.getHeight();
    // The symbol fills a centred square with a 1.5 pixel margin: a 24 by 24 button gives s = 21, t
    // = 2.16 and an arc radius of 8.34.
    const auto m = std::min(width, height);
    const auto s = std::max(m - 3.0f, 0.0f);
    const auto left = width * 0.5f - m * 0.5f + 1.5f;
    const auto top = height * 0.5f - m * 0.5f + 1.5f;
    const auto t = std::max(m * 0.09f, 1.4f);

    const auto colour =
        button.getToggleState() ? button.findColour(juce::ToggleButton::tickColourId) : palette::powerOff;
    g.setColour(colour);

    const auto cx = left + s * 0.5f;
    const auto cy = top + s * 0.5f;
    juce::Path arc;
    // Angles run clockwise from the top, so the arc leaves a gap of 0.56 pi, about 101 degrees,
    // for the upright bar.
    arc.addCentredArc(cx, cy, s * 0.5f - t, s * 0.5f - t, 0.0f, 0.28f * juce::MathConstants<float>::pi,
                      1.72f * juce::MathConstants<float>::pi, true);
    g.strokePath(arc, juce::PathStrokeType(t, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillRoundedRectangle(cx - t * 0.5f, top + t * 0.4f, t, s * 0.4f, t * 0.5f);
}

float VelmorKnobLookAndFeel::fittedLabelFontHeight(const juce::Font& font, const juce::String& text,
                                                   float availableWidth, float smallestHeight)
{
    auto f = font;
    if (text.isEmpty() || availableWidth <= 0.0f)
        return f.getHeight();
    // With the default floor, a font of 10 that stays too wide goes to 9.5, then 9, and stops
    // there even if the text still overflows.
    while (f.getHeight() > smallestHeight && f.getStringWidthFloat(text) > availableWidth)
        f.setHeight(juce::jlimit(0.1f, 10000.0f, f.getHeight() - 0.5f));
    return f.getHeight();
}

void VelmorKnobLookAndFeel::drawLabel(juce::Graphics& g, juce::Label& label)
{
    g.fillAll(label.findColour(juce::Label::backgroundColourId));

    // The open editor paints the text itself as a child, so drawing it here too would show it
    // twice.
    if (label.isBeingEdited())
    {
        juce::LookAndFeel_V4::drawLabel(g, label);
        return;
    }

    const auto alphaFactor = label.isEnabled() ? 1.0f : 0.5f;
    const auto area = label.getBorderSize().subtractedFrom(label.getLocalBounds());
    const auto text = label.getText();

    auto font = getLabelFont(label);
    font.setHeight(fittedLabelFontHeight(font, text, (float)area.getWidth()));

    g.setColour(scaledAlpha(label.findColour(juce::Label::textColourId), alphaFactor));
    g.setFont(font);
    // What does not fit even at the smallest height ends in an ellipsis.
    g.drawText(text, area, label.getJustificationType(), true);

    g.setColour(scaledAlpha(label.findColour(juce::Label::outlineColourId), alphaFactor));
    g.drawRect(label.getLocalBounds(), 1);
}

void VelmorKnobLookAndFeel::drawRotarySlider(juce::Graphics& g, int x, int y, int width, int height,
                                             float sliderPos, float startAngle, float endAngle,
                                             juce::Slider& slider)
{
    // Leaves 3 pixels free on each side: a 60 by 60 area gives a radius of 27, arcs at 25 and a
    // body of radius 21.
    const auto w = (float)std::max(width - 6, 0);
    const auto h = (float)std::max(height - 6, 0);
    const auto radius = std::min(w, h) * 0.5f;
    const auto cx = (float)x + 3.0f + w * 0.5f;
    const auto cy = (float)y + 3.0f + h * 0.5f;
    const auto angle = startAngle + sliderPos * (endAngle - startAngle);
    const juce::PathStrokeType stroke(3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path track;
    track.addCentredArc(cx, cy, radius - 2.0f, radius - 2.0f, 0.0f, startAngle, endAngle, true);
    g.setColour(palette::knobTrack);
    g.strokePath(track, stroke);

    juce::Path value;
    value.addCentredArc(cx, cy, radius - 2.0f, radius - 2.0f, 0.0f, startAngle, angle, true);
    g.setColour(slider.findColour(juce::Slider::rotarySliderFillColourId));
    g.strokePath(value, stroke);

    const auto r = radius - 6.0f;
    g.setGradientFill(
        juce::ColourGradient(palette::knobBodyTop, cx, cy - r, palette::knobBodyBottom, cx, cy + r, false));
    g.fillEllipse(cx - r, cy - r, 2.0f * r, 2.0f * r);

    const auto rimDiameter = std::max(2.0f * r - 1.0f, 0.0f);
    g.setColour(palette::knobRim);
    g.drawEllipse(cx - r + 0.5f, cy - r + 0.5f, rimDiameter, rimDiameter, 1.0f);

    juce::Path pointer;
    pointer.addRoundedRectangle(-1.2f, 3.0f - r, 2.4f, 0.55f * r, 1.2f);
    // The pointer is built upright around the origin, from y = -18 to -6.45 at r = 21, so it must
    // be rotated before it is moved; the other order would swing it around the component's corner.
    pointer.applyTransform(juce::AffineTransform::rotation(angle).translated(cx, cy));
    g.setColour(palette::knobPointer);
    g.fillPath(pointer);
}
