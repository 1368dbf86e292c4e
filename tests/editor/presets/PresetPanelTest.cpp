/*
 * Drives the preset panel and its cards by calling their handlers directly, then compares what the
 * panel shows with what the processor, the user preset store and the preset box hold. Button
 * clicks made with triggerClick, and deletes, are only queued, so a test runs the message loop
 * before checking their effect; a card's release loads a preset at once. Two counters hooked into
 * the panel's callbacks record failures and changes, and they add up over a whole test. The last
 * two tests need no panel and examine a lone card's painting and its hit areas.
 */
#include "PresetBarFixture.h"

#include "editor/presets/PresetMenuModel.h"
#include "editor/style/Palette.h"

using namespace testing_support;

namespace
{
struct PresetPanelFixture : PresetBarFixture
{
    int failures = 0;
    int changes = 0;

    PresetPanelFixture()
    {
        panel().onSaveFailed = [this] { ++failures; };
        // The handler already installed is copied before it is replaced, and the new one calls it
        // after counting. Without that call the menu rebuild would no longer follow a change, and
        // the tests that read the box's ids would see a stale list.
        const auto rebuild = panel().onPresetsChanged;
        panel().onPresetsChanged = [this, rebuild]
        {
            ++changes;
            rebuild();
        };
    }

    // Looks the panel up afresh on each call, so it must not be used once a test has reset
    // bar->presetPanel.
    PresetPanel& panel() { return *bar->presetPanel; }

    // User presets sit on the last page: with 14 categories this gives 13.
    int userPage() { return panel().getCategories().size() - 1; }

    void openUserPage()
    {
        bar->openPresetPanel();
        panel().getCategoryButton(userPage()).triggerClick();
        runMessageLoop();
    }

    // Needs the user page open, because it takes the last card for the save tile. The ASSERT ends
    // only this helper, so the calling test carries on after it fails.
    void saveAs(const juce::String& text)
    {
        panel().getCards().back()->releasedAt(10, 60); // the save tile
        ASSERT_TRUE(panel().isEnteringName());
        panel().getNameEditor().setText(text);
        panel().getSaveButton().triggerClick();
        runMessageLoop();
    }

    // Titles in page order, the save tile's own included, so one comparison checks both the
    // presets and the tile's place.
    juce::StringArray cardTitles()
    {
        juce::StringArray titles;
        for (const auto& card : panel().getCards())
            titles.add(card->title);
        return titles;
    }
};

juce::Image render(juce::Component& c)
{
    // The image starts out transparent and matches the component pixel for pixel, so component
    // coordinates can be used to read it.
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    c.paintEntireComponent(g, false);
    return image;
}
} // namespace

TEST_F(PresetPanelFixture, opensOnFourteenCategoriesAndLoadsAFactoryCard)
{
    bar->openPresetPanel();
    EXPECT_TRUE(panel().isVisible());
    EXPECT_EQ(panel().getTextLanguage(), 1);
    ASSERT_EQ(panel().getCategories().size(), 14);
    EXPECT_EQ(panel().getCategories()[13], "My Presets");
    EXPECT_EQ(panel().getCategoryButton(13).getHeight(), 30);
    EXPECT_TRUE(panel().getCategoryButton(0).getToggleState());

    panel().getCategoryButton(2).triggerClick();
    runMessageLoop();
    EXPECT_EQ(panel().getCurrentCategory(), 2);
    EXPECT_FALSE(panel().getCategoryButton(0).getToggleState());
    const auto category = panel().getCategories()[2];
    ASSERT_FALSE(panel().getCards().empty());
    const auto& first = *panel().getCards().front();
    // The index is looked up before the card is released, and the later checks compare program,
    // sound and box against it.
    const int index = indexOfPreset(first.title);
    EXPECT_EQ(getFactoryPresetCategory(index), category);
    EXPECT_EQ(first.colour, juce::Colour(0xffe0a13au));
    EXPECT_FALSE(first.deletable);

    panel().getCards().front()->releasedAt(200, 10); // no delete corner on factory cards
    EXPECT_FALSE(panel().isVisible());
    EXPECT_EQ(presetRef(*processor).program, index);
    EXPECT_EQ(processor->getCurrentProgram(), index);
    EXPECT_TRUE(soundsLikeFactory(*processor, index));
    // Factory ids are the program index plus one, since a combo box keeps id 0 for "nothing
    // selected".
    EXPECT_EQ(bar->presetBox.getSelectedId(), index + 1);
    EXPECT_EQ(processor->getUndoManager().getUndoDescription(), "Preset");

    // The page survives closing and reopening.
    bar->openPresetPanel();
    EXPECT_EQ(panel().getCurrentCategory(), 2);
}

TEST_F(PresetPanelFixture, savingMarksTheSoundAsTheNewUserPresetWithoutReloadingIt)
{
    processor->setCurrentProgram(11);
    setParameter(*processor, "cutoff", 2500.0f);
    // Read after the cutoff edit, so an equal description later shows that saving left no undo
    // step of another name.
    const auto undoBefore = processor->getUndoManager().getUndoDescription();
    openUserPage();
    EXPECT_EQ(cardTitles(), juce::StringArray{"+ Save Current"});

    saveAs("  Night Pad ");
    EXPECT_FALSE(panel().isEnteringName());
    EXPECT_EQ(processor->getUserPresets().getPresetNames(), juce::StringArray{"Night Pad"});
    // Saving moves the reference to the user preset by name; the surrounding spaces typed above
    // are trimmed from it.
    EXPECT_EQ(presetRef(*processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(*processor).userName, "Night Pad");
    EXPECT_EQ(processor->getCurrentProgram(), 11); // the host still sees the last bank program
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 2500.0f, 1.0f);
    EXPECT_EQ(processor->getUndoManager().getUndoDescription(), undoBefore);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(cardTitles(), (juce::StringArray{"Night Pad", "+ Save Current"}));
    tick();
    // User ids count up from 1000 in list order, so the first user preset is 1000 and the fifth
    // 1004.
    EXPECT_EQ(bar->presetBox.getSelectedId(), 1000);

    // The same name again replaces it; the page lists it once.
    saveAs("Night Pad");
    EXPECT_EQ(cardTitles(), (juce::StringArray{"Night Pad", "+ Save Current"}));

    // A blank name, Escape and the cancel button save nothing.
    saveAs("   ");
    panel().getCards().back()->releasedAt(10, 60);
    panel().getNameEditor().setText("Escaped");
    panel().getNameEditor().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    panel().getCards().back()->releasedAt(10, 60);
    panel().getNameEditor().setText("Cancelled");
    panel().getCancelButton().triggerClick();
    runMessageLoop();
    EXPECT_FALSE(panel().isEnteringName());
    EXPECT_TRUE(panel().getViewport().isVisible());
    EXPECT_EQ(processor->getUserPresets().getPresetNames(), juce::StringArray{"Night Pad"});
    // One change for the first save and one for the replacement; the blank, escaped and cancelled
    // entries add none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(failures, 0);
}

TEST_F(PresetPanelFixture, twelveUserPresetsFillFourRowsWithTheSaveTileAloneInTheFifth)
{
    for (int k = 0; k < 12; ++k)
        ASSERT_TRUE(processor->getUserPresets().savePreset("P" + juce::String(k)));
    openUserPage();
    const auto& cards = panel().getCards();
    ASSERT_EQ(cards.size(), 13u);
    // Cards are 235 by 86 with gaps of 10, three to a row. Card 11 is in column 2 of row 3: x = 2
    // * 245 = 490, y = 3 * 96 = 288. Card 12 starts row 4: x = 0, y = 4 * 96 = 384.
    EXPECT_EQ(cards[11]->getBounds(), juce::Rectangle<int>(490, 288, 235, 86));
    EXPECT_EQ(cards[12]->getBounds(), juce::Rectangle<int>(0, 384, 235, 86));
    EXPECT_TRUE(cards[12]->isAddCard);
    for (size_t k = 0; k < 12; ++k)
        EXPECT_TRUE(cards[k]->deletable && cards[k]->paintContent != nullptr);

    // Released well away from the delete corner, so it loads. Card 4 being P4 also shows that the
    // list is not in plain text order, which would put P10 and P11 before P2.
    cards[4]->releasedAt(100, 60);
    EXPECT_EQ(presetRef(*processor).userName, "P4");
    EXPECT_EQ(bar->presetBox.getText(), "P4"); // saved behind the menu's back: shown by name
    bar->rebuildPresetMenu();
    EXPECT_EQ(bar->presetBox.getSelectedId(), 1004);
}

TEST_F(PresetPanelFixture, deleteWaitsForTheMessageLoopAndSurvivesItsCardAndPanelGoing)
{
    saveUserPresets({"Keep", "Drop"});
    bar->rebuildPresetMenu();
    openUserPage();
    auto* drop = panel().getCards()[1].get();
    // Turns null when the card is destroyed, which can be checked after the loop has run, when the
    // raw pointer may no longer be used.
    juce::Component::SafePointer<juce::Component> dropCard(drop);

    drop->releasedAt(drop->getWidth() - 5, 5);
    drop->releasedAt(drop->getWidth() - 5, 5); // a double click queues two deletes
    EXPECT_EQ(processor->getUserPresets().getPresetNames().size(), 2);
    runMessageLoop();
    EXPECT_EQ(dropCard.getComponent(), nullptr);
    EXPECT_EQ(processor->getUserPresets().getPresetNames(), juce::StringArray{"Keep"});
    EXPECT_EQ(cardTitles(), (juce::StringArray{"Keep", "+ Save Current"}));
    EXPECT_EQ(itemIds(*submenu(presetmenu::userPresetsTitle)), (std::vector<int>{1000}));
    EXPECT_EQ(failures, 0);
    // Both queued deletes report a change, although the second finds the name already gone; that
    // does not count as a failure.
    EXPECT_EQ(changes, 2);

    // A panel closed with its editor before the queued delete runs does nothing.
    panel().getCards()[0]->releasedAt(panel().getCards()[0]->getWidth() - 5, 5);
    // Destroys the panel while its delete is still queued. "Keep" surviving the loop shows that
    // the delete was dropped with it.
    bar->presetPanel.reset();
    runMessageLoop();
    EXPECT_EQ(processor->getUserPresets().getPresetNames(), juce::StringArray{"Keep"});
}

TEST_F(PresetPanelFixture, aFailedWriteShowsTheFailureBoxAndRefreshesThePage)
{
    saveUserPresets({"Old"});
    openUserPage();
    // Tests run as root, where permissions stop no write: a settings folder
    // path that is a file does.
    const auto blocker = settings.file("not-a-folder");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    // Stays in force until the real folder is put back at the end, so the checks in between are
    // EXPECTs, which let the test reach that call.
    platform::setSettingsFolderOverride(blocker);

    saveAs("New");
    EXPECT_EQ(failures, 1);
    // A failed write reports a change as well as a failure, which is what refreshes the page; the
    // failed delete below raises both counts again.
    EXPECT_EQ(changes, 1);
    EXPECT_NE(presetRef(*processor).userName, "New");
    EXPECT_FALSE(panel().isEnteringName());

    panel().getCards()[0]->releasedAt(panel().getCards()[0]->getWidth() - 5, 5);
    runMessageLoop();
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(changes, 2);
    platform::setSettingsFolderOverride(settings.folder);
}

TEST_F(PresetPanelFixture, closeButtonEscapeAndClicksOutsideTheBoxHideThePanel)
{
    bar->openPresetPanel();
    panel().getCloseButton().triggerClick();
    runMessageLoop();
    EXPECT_FALSE(panel().isVisible());

    openUserPage();
    panel().beginSaveEntry();
    // Escape works in layers: the first press closes only the name entry, the second hides the
    // panel. Ctrl+Z returns false, so the panel leaves that key for others to handle.
    EXPECT_TRUE(panel().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(panel().isEnteringName());
    EXPECT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().keyPressed(juce::KeyPress('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_TRUE(panel().keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(panel().isVisible());

    struct Case
    {
        int x, y;
        bool hides;
    };
    // Points in panel coordinates: the first and last lie outside the box on either side, the
    // middle one inside it. The panel is reopened for each, as a hiding click leaves it closed.
    for (const auto& c : {Case{10, 10, true}, Case{740, 180, false}, Case{1300, 468, true}})
    {
        bar->openPresetPanel();
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {float(c.x), float(c.y)},
                                 {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &panel(), &panel(), juce::Time::getCurrentTime(), {float(c.x), float(c.y)},
                                 juce::Time::getCurrentTime(), 1, false);
        panel().mouseUp(e);
        EXPECT_EQ(panel().isVisible(), !c.hides) << c.x << "," << c.y;
    }
}

TEST(PresetCard, everyDeletableCardShowsItsDeleteMark)
{
    // The corner deletes whether or not the card paints content, so the mark
    // must show on both.
    for (const bool withContent : {false, true})
    {
        PresetCard card;
        card.title = "Mine";
        card.colour = palette::accentUser;
        card.deletable = true;
        if (withContent)
            card.paintContent = [](juce::Graphics&, juce::Rectangle<int>) {};
        // The same card is painted twice with only deletable changed, so a difference between the
        // images comes from the mark.
        card.setSize(235, 86);
        const auto marked = render(card);
        card.deletable = false;
        const auto plain = render(card);

        const int cx = 235 - 17, cy = 17; // centre of the cross
        EXPECT_GT(marked.getPixelAt(cx, cy).getBrightness(), plain.getPixelAt(cx, cy).getBrightness() + 0.2f)
            << withContent;
    }
}

TEST(PresetCard, releaseChoosesByWhereItHappens)
{
    PresetCard card;
    card.setSize(235, 86);
    int clicks = 0, deletes = 0;
    card.onClick = [&] { ++clicks; };
    card.onDelete = [&] { ++deletes; };
    // The press position stays at (10, 10) whatever is passed in, so the outcome can depend only
    // on where the release lands.
    const auto release = [&card](float x, float y)
    {
        card.mouseUp(juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {x, y}, {},
                                      juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &card,
                                      &card, juce::Time::getCurrentTime(), {10.0f, 10.0f},
                                      juce::Time::getCurrentTime(), 1, false));
    };
    release(220.0f, 10.0f); // the corner of a card that deletes nothing chooses it
    release(300.0f, 40.0f); // dragged off the card: nothing
    card.deletable = true;
    release(220.0f, 10.0f);
    release(100.0f, 50.0f);
    // The two clicks are the corner release before deletable was set and the one at (100, 50). The
    // same corner at (220, 10) gives the one delete once the flag is on, and x = 300 lies beyond
    // the width of 235.
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(deletes, 1);
}
