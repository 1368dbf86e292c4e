#include "EditorFixture.h"
#include "EditorTestSupport.h"

#include "editor/style/Palette.h"

using namespace testing_support;

namespace
{
struct EditorPresets : ::testing::Test
{
    ScopedSettingsFolder settings;
    EditorFixture open;

    VelmorSynthAudioProcessorEditor& editor() { return *open.editor; }
    juce::Button& slot(editor_layout::Slot s)
    {
        return *dynamic_cast<juce::Button*>(editor().getSlotComponent(s));
    }
};
} // namespace

TEST_F(EditorPresets, starBadgeAndStripFollowTheCurrentPreset)
{
    using editor_layout::Slot;
    auto& star = slot(Slot::favouriteButton);
    open.processor->setCurrentProgram(5);
    open.tick();
    EXPECT_TRUE(star.isEnabled());
    EXPECT_EQ(editor().getPresetBar().presetBadge.getText(), getFactoryPresetCategory(5));
    EXPECT_EQ(editor().getSoundStrip().getLabel(),
              character::instrumentLabel(getFactoryPresetName(5), getFactoryPresetCategory(5)));
    EXPECT_EQ(editor().getPresetBar().presetBox.getSelectedId(), 6);

    ASSERT_TRUE(open.processor->getUserPresets().savePreset("Mine"));
    ASSERT_TRUE(open.processor->loadUserPreset("Mine"));
    open.tick();
    EXPECT_FALSE(star.isEnabled());
    EXPECT_EQ(editor().getPresetBar().presetBadge.getText(), "My");
    EXPECT_EQ(editor().getSoundStrip().getLabel(), "My preset");
    EXPECT_EQ(editor().getPresetBar().presetBox.getText(), "Mine");
}

TEST_F(EditorPresets, copyFlashFadesOverEditorTicksAndThePanelOpensOverTheEditor)
{
    using editor_layout::Slot;
    auto& b = dynamic_cast<juce::TextButton&>(slot(Slot::bButton));
    open.tick();
    slot(Slot::copyButton).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    const auto flash = b.findColour(juce::TextButton::buttonColourId);
    EXPECT_NE(flash, palette::compareIdle);
    open.tick(17);
    EXPECT_NE(b.findColour(juce::TextButton::buttonColourId), palette::compareIdle);
    open.tick();
    EXPECT_EQ(b.findColour(juce::TextButton::buttonColourId), palette::compareIdle);

    auto* panel = editor().getOverlayComponent();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    slot(Slot::presetsButton).triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->getParentComponent(), &editor());
}

TEST_F(EditorPresets, thePresetMenuOpensAgainAfterClosing)
{
    editor().addToDesktop(0);
    editor().setVisible(true);
    auto& box = editor().getPresetBar().presetBox;
    for (int round = 0; round < 3; ++round)
    {
        // Return opens the box's menu, as a click does.
        box.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        EXPECT_TRUE(box.isPopupActive()) << round;
        EXPECT_TRUE(juce::PopupMenu::dismissAllActiveMenus()) << round;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
        EXPECT_FALSE(box.isPopupActive()) << round;
    }
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    editor().removeFromDesktop();
}
