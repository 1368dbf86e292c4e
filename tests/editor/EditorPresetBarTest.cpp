/*
 * Exercises the preset bar inside a complete editor: the display of the current preset, copying,
 * the preset panel, the drop-down menu and a save that fails. Each test has its own settings
 * folder, so presets saved here stay out of the others. Changes on the processor show after a
 * tick, whereas clicks, menus and alert boxes are asynchronous and need the message loop to run.
 */
#include "EditorFixture.h"
#include "EditorTestSupport.h"

#include "editor/style/Palette.h"

using namespace testing_support;

namespace
{
struct EditorPresets : ::testing::Test
{
    // Declared before the editor fixture, so the folder is in place when the processor is built
    // and remains until it has been destroyed.
    ScopedSettingsFolder settings;
    EditorFixture open;

    VelmorSynthAudioProcessorEditor& editor() { return *open.editor; }
    // For slots that hold a button: the cast result is dereferenced without a check.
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
    // Combo box ids are the program number plus one, because the framework reserves id 0 for no
    // selection.
    EXPECT_EQ(editor().getPresetBar().presetBox.getSelectedId(), 6);

    ASSERT_TRUE(open.processor->getUserPresets().savePreset("Mine"));
    ASSERT_TRUE(open.processor->loadUserPreset("Mine"));
    // Saving and loading go through the processor; the bar notices the change on this tick.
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
    // Clicks are delivered through the message queue. The fixture has stopped the editor's timer,
    // so running the loop does not advance the fade.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    const auto flash = b.findColour(juce::TextButton::buttonColourId);
    EXPECT_NE(flash, palette::compareIdle);
    // The flash is still visible after 17 ticks and gone after the 18th, about 0.6 s at 33 ms a
    // tick.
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
    // Repeating the cycle shows that closing the menu clears the box's popup state; if it stayed
    // set, the second round could not open the menu.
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
    // Returns false when no menu is open, so none was left behind by the rounds.
    EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    editor().removeFromDesktop();
}

TEST_F(EditorPresets, aFailedSaveShowsTheWarningBox)
{
    // Alert boxes are top-level windows, so they are found among the desktop's components and not
    // below the editor.
    const auto findAlert = []() -> juce::AlertWindow*
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* alert = dynamic_cast<juce::AlertWindow*>(desktop.getComponent(i)))
                return alert;
        return nullptr;
    };
    editor().addToDesktop(0);
    editor().setVisible(true);
    auto& panel = *editor().getPresetBar().presetPanel;
    editor().getPresetBar().openPresetPanel();
    panel.showCategory(panel.getCategories().size() - 1);
    panel.beginSaveEntry();
    panel.getNameEditor().setText("Kept");

    // A settings folder path that is a file stops every write, even for root.
    const auto blocker = settings.folder.getChildFile("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    platform::setSettingsFolderOverride(blocker);
    panel.confirmSave();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);

    auto* alert = findAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->getName(), "Could not save presets");
    EXPECT_EQ(alert->getNumButtons(), 1);
    // Closes the box as its button would; the loop then has to run before the window is gone.
    alert->exitModalState(0);
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    EXPECT_EQ(findAlert(), nullptr);
    EXPECT_FALSE(panel.isEnteringName());
    // Points the settings back at the usable folder before the fixture is torn down.
    platform::setSettingsFolderOverride(settings.folder);
    editor().removeFromDesktop();
}
