/*
 * Tests the editor's controls one at a time, outside any window: cell geometry, knobs,
 * look-and-feel, icon buttons and the cells that pair a caption with a control. Geometry is
 * compared as exact rectangles, while drawing is checked by painting a component into an image and
 * reading its pixels. The knob tests share a fixture with a fresh processor for each test; a value
 * travels from slider to parameter to state tree to undo history and back, and that last stretch
 * needs a running message loop. A look-and-feel set on a component is detached again before the
 * test ends.
 */
#include "EditorTestSupport.h"
#include "editor/controls/CellLayout.h"
#include "editor/controls/Cells.h"
#include "editor/controls/IconButtons.h"
#include "editor/controls/LabeledKnob.h"
#include "editor/style/Palette.h"
#include "editor/style/VelmorKnobLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// The image starts fully transparent, so an alpha read back comes from the component's own drawing
// alone. The size is taken from the component, so its bounds must be set first.
juce::Image paintToImage(juce::Component& c)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, true);
    return image;
}

int maxAlpha(const juce::Image& image)
{
    int result = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            result = std::max(result, (int)image.getPixelAt(x, y).getAlpha());
    return result;
}

TEST(CellLayout, CaptionsLineUpAndControlsCentreInTheKnobsBlock)
{
    using R = juce::Rectangle<int>;
    // Traced for the 83 x 96 button cell: the caption takes 13 rows, which leaves 83; a control 28
    // high leaves 55 over, 27 of them above it, so it starts at 13 + 27 = 40. Its width of 75
    // leaves 4 on each side. In the 92 x 8 row the caption uses up the whole height and the
    // control comes out empty, not negative.
    const struct
    {
        CellLayout (*layout)(int, int) noexcept;
        int w, h;
        R caption, control;
    } cases[] = {
        {knobCellLayout, 92, 96, R(0, 0, 92, 13), R(0, 13, 92, 83)},
        {knobCellLayout, 76, 118, R(0, 7, 76, 13), R(0, 20, 76, 91)}, // wider than high: centred
        {knobCellLayout, 92, 51, R(0, 0, 92, 13), R(0, 13, 92, 38)},  // below 52: a 52 block, clipped
        {knobCellLayout, 92, 8, R(0, 0, 92, 8), R(0, 8, 92, 0)},
        {choiceCellLayout, 119, 96, R(0, 0, 119, 13), R(3, 42, 113, 24)},
        {choiceCellLayout, 119, 124, R(0, 2, 119, 13), R(3, 56, 113, 24)}, // block from 119 / 1.3, not 119
        {buttonCellLayout, 83, 96, R(0, 0, 83, 13), R(4, 40, 75, 28)},
    };
    for (const auto& c : cases)
    {
        const auto layout = c.layout(c.w, c.h);
        EXPECT_EQ(layout.caption, c.caption) << c.w << " x " << c.h;
        EXPECT_EQ(layout.control, c.control) << c.w << " x " << c.h;
    }
}

class KnobTest : public ::testing::Test
{
protected:
    VelmorSynthAudioProcessor processor;
    // Initialised through the processor, so it must stay declared after it: members initialise in
    // declaration order.
    juce::AudioProcessorValueTreeState& state = processor.getParameterState();
};

TEST_F(KnobTest, KnobIsBoundToItsParameterWithOneUndoStepPerGesture)
{
    LabeledKnob knob(state, "cutoff", "CUTOFF", palette::accentAmber);
    knob.setBounds(0, 0, 92, 96);
    auto& slider = knob.getSlider();
    auto* parameter = state.getParameter("cutoff");
    ASSERT_TRUE(knob.isAttached());
    EXPECT_EQ(slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ(slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
    EXPECT_EQ(slider.getTextBoxWidth(), 62);
    EXPECT_EQ(slider.getTextBoxHeight(), 15);
    EXPECT_FALSE(slider.isDoubleClickReturnEnabled());
    EXPECT_EQ(slider.findColour(juce::Slider::rotarySliderFillColourId), palette::accentAmber);
    EXPECT_EQ(knob.getLabel().getText(), "CUTOFF");
    EXPECT_FLOAT_EQ(knob.getLabel().getFont().getHeight(), 11.0f);
    EXPECT_EQ(slider.getBounds(), juce::Rectangle<int>(0, 13, 92, 83));
    // The value text is the parameter's own.
    EXPECT_EQ(slider.getTextFromValue(slider.getValue()), parameter->getCurrentValueAsText());

    const auto before = parameter->getValue();
    // Opens a new transaction so that the gesture's change is not merged into anything recorded
    // while the knob was set up.
    processor.getUndoManager().beginNewTransaction();
    slider.startedDragging();
    slider.setValue(slider.getMinimum(), juce::sendNotificationSync);
    slider.stoppedDragging();
    // The parameter state records the step when it next writes its values to the
    // tree; a busy machine may take a while to get there.
    for (int i = 0; i < 500 && !processor.getUndoManager().canUndo(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    // The loop above stops at the first undoable step. Running on for 200 ms gives a second step
    // time to appear, which the canUndo check after the undo would then catch.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(200);
    EXPECT_NE(parameter->getValue(), before);
    EXPECT_FLOAT_EQ(parameter->getValue(), 0.0f);
    EXPECT_TRUE(processor.getUndoManager().undo());
    EXPECT_FALSE(processor.getUndoManager().canUndo()) << "one gesture, one undo step";
    EXPECT_FLOAT_EQ(parameter->getValue(), before);
    EXPECT_DOUBLE_EQ(parameter->convertTo0to1((float)slider.getValue()), before);
}

// While a value is typed into a knob's box, the whole text shows: the box's
// font shrinks as the label's does, and grows back for a shorter text.
TEST_F(KnobTest, TheValueBeingTypedFitsTheBox)
{
    VelmorKnobLookAndFeel laf;
    LabeledKnob knob(state, "cutoff", "CUTOFF", palette::accentAmber);
    knob.setLookAndFeel(&laf);
    knob.setBounds(0, 0, 92, 96);
    auto& slider = knob.getSlider();
    slider.setValue(13410.0, juce::sendNotificationSync);
    // The text editor exists only while the box is being edited, so the box is opened first and
    // then looked for among the slider's Label children.
    slider.showTextBox();
    juce::TextEditor* editor = nullptr;
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*>(child))
            editor = box->getCurrentTextEditor();
    ASSERT_NE(editor, nullptr);
    const auto room =
        editor->getWidth() - editor->getBorder().getLeftAndRight() - 2 * editor->getLeftIndent();
    const auto fullHeight = editor->getFont().getHeight();
    // The order matters: the longer texts come first, so any shrinking has happened by the time
    // "440" arrives, and the check after the loop sees the font grown back.
    for (const auto* typed : {"13.41 kHz", "12345.6 Hz", "440"})
    {
        // What a key press does, without the posted change message (the box is
        // on no window, so a message loop would close it for want of focus).
        editor->setText(typed, false);
        ASSERT_TRUE(editor->onTextChange != nullptr);
        editor->onTextChange();
        EXPECT_LE(editor->getFont().getStringWidthFloat(editor->getText()), (float)room)
            << typed << " at " << editor->getFont().getHeight();
    }
    EXPECT_GT(editor->getFont().getHeight(), fullHeight - 0.01f) << "a short text at the full size";
    knob.setLookAndFeel(nullptr);
}

TEST_F(KnobTest, KnobForAMissingParameterTurnsFreely)
{
    LabeledKnob knob(state, "no_such_parameter", "X", palette::accentViolet);
    EXPECT_FALSE(knob.isAttached());
    knob.getSlider().setValue(0.7, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ(knob.getSlider().getValue(), 0.7);
    EXPECT_EQ(knob.getSlider().getTextFromValue(0.7), juce::Slider().getTextFromValue(0.7));
}

TEST_F(KnobTest, DimmingGreysOutAndBlocksTheKnobUntilUndimmed)
{
    LabeledKnob knob(state, "glide", "GLIDE", palette::accentSlate);
    knob.setDimmed(true);
    EXPECT_TRUE(knob.isDimmed());
    // Components keep alpha in 8 bits: 0.45 * 255 = 114.75 is stored as 115, which reads back as
    // 0.451, hence the tolerance.
    EXPECT_NEAR(knob.getAlpha(), 0.45f, 0.005f);
    EXPECT_FALSE(knob.getSlider().isEnabled());
    // Dimming twice must not compound: a second multiplication would give about 0.2.
    knob.setDimmed(true);
    EXPECT_NEAR(knob.getAlpha(), 0.45f, 0.005f);
    knob.setDimmed(false);
    EXPECT_FLOAT_EQ(knob.getAlpha(), 1.0f);
    EXPECT_TRUE(knob.getSlider().isEnabled());
}

TEST(LookAndFeel, SetsTheDarkSchemeColours)
{
    VelmorKnobLookAndFeel laf;
    const struct
    {
        int id;
        juce::uint32 argb;
    } cases[] = {
        {juce::Slider::textBoxTextColourId, 0xffffffff},  {juce::Slider::textBoxOutlineColourId, 0x00000000},
        {juce::ComboBox::backgroundColourId, 0xff2a2e36}, {juce::ComboBox::textColourId, 0xffffffff},
        {juce::ComboBox::outlineColourId, 0xff3a3f49},    {juce::PopupMenu::backgroundColourId, 0xff23262d}};
    for (const auto& c : cases)
        EXPECT_EQ(laf.findColour(c.id).getARGB(), c.argb) << std::hex << c.id;
}

TEST(LookAndFeel, LabelTextShrinksInHalfStepsToNineAndNoFurther)
{
    VelmorKnobLookAndFeel laf;
    const juce::Font font(11.0f);
    const juce::String text("RESONANCE");
    const auto fullWidth = font.getStringWidthFloat(text);
    EXPECT_FLOAT_EQ(VelmorKnobLookAndFeel::fittedLabelFontHeight(font, text, fullWidth + 1.0f), 11.0f);
    // At 92% of the full width, text that scales with its height needs about 11 * 0.92 = 10.12, so
    // 10.0 is the step to expect. The checks below do without that assumption: the result fits,
    // and half a step more does not.
    const auto fitted = VelmorKnobLookAndFeel::fittedLabelFontHeight(font, text, fullWidth * 0.92f);
    EXPECT_LT(fitted, 11.0f);
    EXPECT_GE(fitted, 9.0f);
    EXPECT_FLOAT_EQ(std::fmod(11.0f - fitted, 0.5f), 0.0f);
    EXPECT_LE(font.withHeight(fitted).getStringWidthFloat(text), fullWidth * 0.92f);
    EXPECT_GT(font.withHeight(fitted + 0.5f).getStringWidthFloat(text), fullWidth * 0.92f);
    // Nine is a floor even where the text still does not fit. An empty text or a width of zero
    // leaves the height as it was, at 11 rather than 9.
    EXPECT_FLOAT_EQ(VelmorKnobLookAndFeel::fittedLabelFontHeight(font, text, 5.0f), 9.0f);
    EXPECT_FLOAT_EQ(VelmorKnobLookAndFeel::fittedLabelFontHeight(font, "", 5.0f), 11.0f);
    EXPECT_FLOAT_EQ(VelmorKnobLookAndFeel::fittedLabelFontHeight(font, text, 0.0f), 11.0f);
}

TEST(LookAndFeel, DisabledLabelDrawsAtHalfAlpha)
{
    VelmorKnobLookAndFeel laf;
    juce::Label label;
    label.setLookAndFeel(&laf);
    label.setBounds(0, 0, 120, 20);
    label.setText("CUTOFF", juce::dontSendNotification);
    label.setFont(juce::Font(14.0f, juce::Font::bold));
    label.setColour(juce::Label::textColourId, juce::Colours::white);
    // Text and outline are both opaque white, so the maximum drops only if both are dimmed. Half
    // of 255 is 127.5, hence the 128 and its tolerance below.
    label.setColour(juce::Label::outlineColourId, juce::Colours::white);
    const auto enabled = maxAlpha(paintToImage(label));
    label.setEnabled(false);
    const auto disabled = maxAlpha(paintToImage(label));
    label.setLookAndFeel(nullptr);
    EXPECT_EQ(enabled, 255);
    EXPECT_NEAR(disabled, 128, 2);
}

TEST(LookAndFeel, KnobValueArcRunsFromTheStartToThePosition)
{
    VelmorKnobLookAndFeel laf;
    juce::Slider slider(juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel(&laf);
    slider.setColour(juce::Slider::rotarySliderFillColourId, palette::accentGreen);
    slider.setRange(0.0, 1.0);
    slider.setBounds(0, 0, 96, 96);
    // Straight up is the middle of the travel; the arc passes there at radius R - 2 = 43.
    const auto arcTop = [&slider]
    {
        // Painted afresh on each call, since the slider's value changes in between. The centre is
        // 96 / 2 = 48, so the pixel read is (48, 5).
        const auto image = paintToImage(slider);
        return image.getPixelAt(48, 48 - 43);
    };
    // A quarter of the travel stops short of the top, so the track shows there; three quarters has
    // passed it, so the fill colour does.
    slider.setValue(0.25);
    EXPECT_EQ(arcTop().getARGB(), palette::knobTrack.getARGB());
    slider.setValue(0.75);
    EXPECT_EQ(arcTop().getARGB(), palette::accentGreen.getARGB());
    slider.setLookAndFeel(nullptr);
}

TEST(IconButtons, StarIsOutlinedWhenOffFilledWhenOnAndGreyWhenDisabled)
{
    StarButton star;
    star.setBounds(0, 0, 30, 30);
    const auto centre = [&star] { return paintToImage(star).getPixelAt(15, 16); };
    EXPECT_EQ(centre().getARGB(), palette::iconButton.getARGB()) << "an outline star is hollow";
    star.setToggleState(true, juce::dontSendNotification);
    EXPECT_EQ(centre().getARGB(), palette::starEnabled.getARGB());
    // The star is still toggled on here, so this also shows that the disabled grey wins over the
    // on colour.
    star.setEnabled(false);
    EXPECT_EQ(centre().getARGB(), palette::starDisabled.getARGB());
    EXPECT_EQ(star.getName(), "favourite");
}

TEST(IconButtons, GridShowsFourSquaresOnTheTile)
{
    GridButton grid;
    grid.setBounds(0, 0, 30, 30);
    const auto image = paintToImage(grid);
    // Squares start at 9.5 and 16.5 on both axes, 4 wide; between them the tile shows.
    const auto square = palette::iconButton.overlaidWith(palette::gridIcon);
    // Pixels 11 and 18 lie well inside the squares, which span 9.5 to 13.5 and 16.5 to 20.5, so no
    // antialiased edge is read. Pixel 15 falls in the gap between them.
    for (const auto x : {11, 18})
        for (const auto y : {11, 18})
            EXPECT_NEAR(image.getPixelAt(x, y).getBrightness(), square.getBrightness(), 0.02f)
                << x << ", " << y;
    EXPECT_EQ(image.getPixelAt(15, 15).getARGB(), palette::iconButton.getARGB());
    EXPECT_EQ(image.getPixelAt(1, 1).getAlpha(), 0) << "the tile keeps a 3-unit margin";
    EXPECT_EQ(grid.getName(), "presets");
}

TEST(Cells, ChoiceAndButtonCellsHoldTheirCaptionAndControl)
{
    ChoiceCell choice;
    choice.setBounds(0, 0, 119, 96);
    EXPECT_EQ(choice.label.getParentComponent(), &choice);
    EXPECT_EQ(choice.comboBox.getParentComponent(), &choice);
    EXPECT_EQ(choice.comboBox.getBounds(), juce::Rectangle<int>(3, 42, 113, 24));
    EXPECT_EQ(choice.comboBox.getNumItems(), 0);

    ButtonCell button;
    button.setBounds(0, 0, 83, 96);
    EXPECT_EQ(button.button.getParentComponent(), &button);
    EXPECT_EQ(button.button.getBounds(), juce::Rectangle<int>(4, 40, 75, 28));
    EXPECT_TRUE(button.button.getButtonText().isEmpty());
}
} // namespace
