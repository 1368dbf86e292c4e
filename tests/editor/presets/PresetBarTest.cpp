/*
 * Drives a preset bar through its menu, buttons and undo history and checks that the loaded sound,
 * the stored preset reference, the box and the favourites agree. A test first changes the
 * processor or a store, then rebuilds the menu or runs a tick so that the bar catches up, and then
 * reads the result. Button clicks are delivered asynchronously, so the message loop has to run
 * after a click before its effect can be seen. Row numbers carry the kind of row: factory from 1,
 * user from 1000, sound group from 5000 and favourite from 6000.
 */
#include "PresetBarFixture.h"

#include "editor/presets/PresetMenuIds.h"
#include "editor/presets/PresetMenuItem.h"
#include "editor/presets/PresetMenuModel.h"
#include "editor/style/Palette.h"

using namespace testing_support;

TEST_F(PresetBarFixture, rootMenuListsFavouritesAndUserPresetsOnlyWhenThereAreAny)
{
    auto categories = getFactoryPresetCategories();
    // "Basic" gets no submenu of its own; the "Init" row stands at the root in its place.
    categories.removeString("Basic");
    juce::StringArray expected{"Init"};
    expected.addArray(categories);
    expected.addArray(juce::StringArray{"---", presetmenu::bySoundTitle});
    EXPECT_EQ(rootTitles(), expected);

    saveUserPresets({"Mine"});
    processor->setCurrentProgram(7);
    bar->toggleCurrentFavourite();
    bar->rebuildPresetMenu();
    // Favourites go directly below "Init", at index 1, while user presets close the menu after the
    // sound groups.
    expected.insert(1, presetmenu::favouritesTitle);
    expected.add(presetmenu::userPresetsTitle);
    EXPECT_EQ(rootTitles(), expected);

    // A favourite row is 6000 plus the program index, so program 7 gives 6007. The first user
    // preset gives 1000.
    EXPECT_EQ(itemIds(*submenu(presetmenu::favouritesTitle)), (std::vector<int>{6007}));
    EXPECT_EQ(itemIds(*submenu(presetmenu::userPresetsTitle)), (std::vector<int>{1000}));
    const auto* groups = submenu(presetmenu::bySoundTitle);
    ASSERT_NE(groups, nullptr);
    int groupCount = 0;
    for (juce::PopupMenu::MenuItemIterator it(*groups); it.next(); ++groupCount)
        for (const int id : itemIds(*it.getItem().subMenu))
            EXPECT_TRUE(id >= 5000 && id < 5000 + getNumFactoryPresets()) << id;
    // The loop above would also pass on a submenu without groups, so the count has to be checked
    // as well.
    EXPECT_GT(groupCount, 0);

    // A user row describes its own stored sound, not the live one.
    setParameter(*processor, "a_attack", 1500.0f);
    setParameter(*processor, "a_sustain", 100.0f);
    ASSERT_TRUE(processor->getUserPresets().savePreset("Swell"));
    bar->rebuildPresetMenu();
    processor->setCurrentProgram(0);
    juce::PopupMenu::MenuItemIterator users(*submenu(presetmenu::userPresetsTitle));
    // Two calls to next() step past "Mine" and land on "Swell".
    ASSERT_TRUE(users.next() && users.next());
    // The menu item owns this component, so the pointer is good only as long as the menu is not
    // rebuilt.
    auto* swellRow = dynamic_cast<PresetMenuItem*>(users.getItem().customComponent.get());
    ASSERT_NE(swellRow, nullptr);
    EXPECT_EQ(swellRow->getTags().front().label, character::shapeTag(character::Shape::Swell).label);

    // Every row carries its own picture of the sound.
    for (juce::PopupMenu::MenuItemIterator it(*bar->presetBox.getRootMenu(), true); it.next();)
        if (it.getItem().itemID != 0)
            EXPECT_NE(dynamic_cast<PresetMenuItem*>(it.getItem().customComponent.get()), nullptr)
                << it.getItem().text;
}

TEST_F(PresetBarFixture, choosingARowOfEachKindLoadsItsSoundAndShowsItsCategoryRow)
{
    saveUserPresets({"Alpha", "Beta"});
    // The favourite is stored before the rebuild, because row 6012 exists only for a preset that
    // is a favourite when the menu is built.
    FavoritesStore().toggleFavorite(getFactoryPresetName(12));
    bar->rebuildPresetMenu();
    const int bass = indexOfPreset(getFactoryPresetName(20));

    struct Case
    {
        int id;
        int program;
        const char* user;
        int shownId;
    };
    // The number chosen and the number shown differ for group and favourite rows, which the box
    // maps back to the category row. Row 6012 loads program 12 and the box shows 13. A user row
    // such as 1001 shows itself.
    const Case cases[] = {
        {5000, 0, "", 1}, // "Init" from the first sound group
        {presetmenu::factoryId(bass), bass, "", bass + 1},
        {presetmenu::groupId(bass), bass, "", bass + 1},
        {presetmenu::favouriteId(12), 12, "", 13},
        {1001, velmor::PresetRef::userPreset, "Beta", 1001},
    };
    for (const auto& c : cases)
    {
        // Each case starts from program 60, which no row in the table loads, so a choice that did
        // nothing would be noticed.
        processor->setCurrentProgram(60);
        bar->refreshPresetBox();
        choose(c.id);
        const auto ref = presetRef(*processor);
        EXPECT_EQ(ref.program, c.program) << c.id;
        EXPECT_EQ(ref.userName, juce::String(c.user)) << c.id;
        EXPECT_EQ(bar->presetBox.getSelectedId(), c.shownId) << c.id;
        // The open menu ticks exactly the row shown.
        std::vector<int> ticked;
        // The iterator refers to the menu without copying it, so the returned menu is kept in a
        // local variable for the length of the loop.
        const auto shown = bar->presetBox.menuWithTick();
        for (juce::PopupMenu::MenuItemIterator it(shown, true); it.next();)
            if (it.getItem().isTicked)
                ticked.push_back(it.getItem().itemID);
        EXPECT_EQ(ticked, std::vector<int>{c.shownId}) << c.id;
        // A user preset has a negative program here and cannot be compared with the factory bank.
        // The presets made by saveUserPresets are recognised by their cutoff of 700 instead.
        if (c.program >= 0)
        {
            EXPECT_TRUE(soundsLikeFactory(*processor, c.program)) << c.id;
            EXPECT_EQ(processor->getCurrentProgram(), c.program) << c.id;
        }
        else
        {
            EXPECT_NEAR(plainValue(*processor, "cutoff"), 700.0f, 1.0f);
        }
        EXPECT_EQ(processor->getUndoManager().getUndoDescription(), "Preset") << c.id;
    }
}

TEST_F(PresetBarFixture, aUserPresetGoneSinceTheMenuWasBuiltLoadsNothing)
{
    saveUserPresets({"Alpha", "Beta"});
    bar->rebuildPresetMenu();
    processor->setCurrentProgram(3);
    setParameter(*processor, "cutoff", 1234.0f);
    // The preset is deleted after the rebuild, so the menu still offers row 1001 for something the
    // store no longer has.
    ASSERT_TRUE(processor->getUserPresets().deletePreset("Beta"));

    choose(1001);
    EXPECT_EQ(presetRef(*processor).program, 3);
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 1234.0f, 1.0f);
    // The failed choice must not leave the box on 1001. Program 3 is row 4, and the edited cutoff
    // stays in place as well.
    EXPECT_EQ(bar->presetBox.getSelectedId(), 4);
}

TEST_F(PresetBarFixture, choosingTheCurrentPresetAgainDiscardsEdits)
{
    choose(presetmenu::factoryId(9));
    const float original = plainValue(*processor, "cutoff");
    // The edit jumps to the far side of 5000, so it is at least 4000 away from the original and
    // cannot hide in the tolerance of 1.
    setParameter(*processor, "cutoff", original > 5000.0f ? 200.0f : 9000.0f);
    // The row is already the selected one, so loading must not depend on the selection changing.
    choose(presetmenu::factoryId(9));
    EXPECT_NEAR(plainValue(*processor, "cutoff"), original, 1.0f);
    EXPECT_TRUE(soundsLikeFactory(*processor, 9));

    saveUserPresets({"Mine"});
    bar->rebuildPresetMenu();
    choose(1000);
    setParameter(*processor, "cutoff", 5000.0f);
    choose(1000);
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 700.0f, 1.0f);
}

TEST_F(PresetBarFixture, steppingWrapsBetweenTheLastUserPresetAndTheFirstFactoryPreset)
{
    // There are no user presets yet, so a step back from program 0 wraps to the last factory
    // program.
    const int last = processor->getNumPrograms() - 1;
    processor->setCurrentProgram(0);
    bar->refreshPresetBox();
    prevButton.triggerClick();
    runMessageLoop();
    EXPECT_EQ(presetRef(*processor).program, last);
    EXPECT_EQ(processor->getCurrentProgram(), last);

    saveUserPresets({"One", "Two"});
    bar->rebuildPresetMenu();
    // The last factory preset is still loaded, so the steps run through "One" and "Two" and then
    // wrap to program 0.
    bar->stepPreset(+1);
    EXPECT_EQ(presetRef(*processor).userName, "One");
    bar->stepPreset(+1);
    EXPECT_EQ(presetRef(*processor).userName, "Two");
    bar->stepPreset(+1);
    EXPECT_EQ(presetRef(*processor).program, 0);
    EXPECT_TRUE(soundsLikeFactory(*processor, 0));
    bar->stepPreset(-1);
    EXPECT_EQ(presetRef(*processor).userName, "Two");
    EXPECT_EQ(bar->presetBox.getSelectedId(), 1001);
}

TEST_F(PresetBarFixture, compareButtonsLightTheActiveSlotAndTheCopyFlashFades)
{
    const auto colourOf = [](juce::TextButton& b) { return b.findColour(juce::TextButton::buttonColourId); };
    tick();
    EXPECT_EQ(colourOf(aButton), palette::compareOn);
    EXPECT_EQ(colourOf(bButton), palette::compareIdle);
    EXPECT_EQ(copyButton.getButtonText(), "A>B");

    setParameter(*processor, "cutoff", 4000.0f);
    bButton.triggerClick();
    runMessageLoop();
    bButton.triggerClick(); // B while B is active changes nothing
    runMessageLoop();
    EXPECT_EQ(processor->getABCompare().getActiveSlot(), 1);
    EXPECT_EQ(colourOf(bButton), palette::compareOn);
    EXPECT_EQ(copyButton.getButtonText(), "B>A");

    aButton.triggerClick();
    runMessageLoop();
    setParameter(*processor, "cutoff", 900.0f);
    copyButton.triggerClick();
    runMessageLoop();
    EXPECT_EQ(processor->getUndoManager().getUndoDescription(), "A>B");
    // The flash shows on the button of the slot copied to. It starts 80 percent of the way from
    // the idle colour to the lit one, and B is not the active slot, so it has to end at idle.
    EXPECT_EQ(colourOf(bButton), palette::compareIdle.interpolatedWith(palette::compareOn, 0.8f));
    std::vector<juce::uint8> reds;
    for (int i = 0; i < 18; ++i)
    {
        tick();
        reds.push_back(colourOf(bButton).getRed());
    }
    // Sorted when read backwards means that red never rises from one tick to the next. Equal
    // neighbours pass, so the next check makes sure that the flash was still visible after the
    // first tick.
    EXPECT_TRUE(std::is_sorted(reds.rbegin(), reds.rend()));
    EXPECT_GT(reds.front(), palette::compareIdle.getRed());
    EXPECT_EQ(colourOf(bButton), palette::compareIdle);
    EXPECT_EQ(colourOf(aButton), palette::compareOn);

    // Undoing the copy brings back B as it was.
    processor->getUndoManager().undo();
    runMessageLoop();
    // A is the active slot, so B has to be switched in before its cutoff can be read. It must be
    // 4000 again and not the 900 copied from A.
    processor->toggleAB();
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 4000.0f, 1.0f);
    tick();
    EXPECT_EQ(colourOf(bButton), palette::compareOn);
}

TEST_F(PresetBarFixture, starTogglesTheCurrentFactoryPresetAndINITLeavesAUserPreset)
{
    processor->setCurrentProgram(5);
    tick();
    EXPECT_EQ(bar->presetBadge.getText(), getFactoryPresetCategory(5));

    favouriteButton.triggerClick();
    runMessageLoop();
    EXPECT_TRUE(favouriteButton.getToggleState());
    EXPECT_EQ(FavoritesStore().getNames(), juce::StringArray{getFactoryPresetName(5)});
    // The test asks for no rebuild after the click, yet row 6005 must already be there; once the
    // star is cleared the whole submenu has to go.
    EXPECT_EQ(itemIds(*submenu(presetmenu::favouritesTitle)), (std::vector<int>{6005}));
    favouriteButton.triggerClick();
    runMessageLoop();
    EXPECT_FALSE(favouriteButton.getToggleState());
    EXPECT_TRUE(FavoritesStore().getNames().isEmpty());
    EXPECT_EQ(submenu(presetmenu::favouritesTitle), nullptr);

    saveUserPresets({"Mine"});
    ASSERT_TRUE(processor->loadUserPreset("Mine"));
    tick();
    EXPECT_EQ(bar->presetBadge.getText(), "My");
    // With a user preset loaded the star has nothing to store, so the favourites stay empty.
    bar->toggleCurrentFavourite();
    EXPECT_TRUE(FavoritesStore().getNames().isEmpty());

    // INIT goes to the first factory preset even from a user preset.
    initButton.triggerClick();
    runMessageLoop();
    EXPECT_EQ(presetRef(*processor).program, 0);
    EXPECT_EQ(bar->presetBox.getSelectedId(), 1);
    tick();
    EXPECT_EQ(bar->presetBadge.getText(), "Basic");
}

TEST_F(PresetBarFixture, undoAndRedoOfPresetLoadsTakeTheBoxAlong)
{
    tick();
    choose(presetmenu::factoryId(4));
    choose(presetmenu::factoryId(8));
    tick();

    // Each load is an undo step of its own, so one undo goes from program 8 back to 4, which is
    // row 5. The tick afterwards lets the box follow a change that did not come through the bar.
    processor->getUndoManager().undo();
    runMessageLoop();
    tick();
    EXPECT_EQ(presetRef(*processor).program, 4);
    EXPECT_EQ(bar->presetBox.getSelectedId(), 5);
    EXPECT_TRUE(soundsLikeFactory(*processor, 4));

    processor->getUndoManager().redo();
    runMessageLoop();
    tick();
    EXPECT_EQ(bar->presetBox.getSelectedId(), 9);

    // A user preset the box has no row for shows by name.
    writeRef(*processor, {velmor::PresetRef::userPreset, "Elsewhere"});
    tick();
    // An ID of 0 means that no row is selected, so the name can only come from the text of the
    // box.
    EXPECT_EQ(bar->presetBox.getSelectedId(), 0);
    EXPECT_EQ(bar->presetBox.getText(), "Elsewhere");
}

TEST_F(PresetBarFixture, brandButtonOpensTheMakersSiteUnlessNoAddressIsSet)
{
    siteButton.triggerClick();
    runMessageLoop();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], juce::String(JucePlugin_ManufacturerWebsite));
    EXPECT_TRUE(opened[0].startsWith("https://"));
    bar->siteAddress = {};
    siteButton.triggerClick();
    runMessageLoop();
    // The list keeps its first entry, so a size still at 1 shows that the second click opened
    // nothing.
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(PresetBarFixture, moreUserPresetsThanTheIdRangeStayOutOfTheMenuAndStepping)
{
    // Written straight to the file: saving 4000 presets one by one would
    // rewrite it 4000 times.
    juce::XmlElement root("UserPresets");
    const auto params = processor->getParameterState().copyState();
    for (int k = 0; k < presetmenu::maxListedUserPresets + 3; ++k)
    {
        auto* preset = root.createNewChildElement("Preset");
        preset->setAttribute("name", "User " + juce::String(k));
        // The parent element takes ownership of the raw pointer, hence the release(). An element
        // can have only one parent, so each preset needs XML of its own.
        preset->addChildElement(params.createXml().release());
    }
    ASSERT_TRUE(root.writeTo(settings.file("UserPresets.xml")));
    // The new processor is made after the file is written, so that its preset store holds these
    // 4003 entries.
    processor = std::make_unique<VelmorSynthAudioProcessor>();
    open();
    ASSERT_EQ(processor->getUserPresets().getPresetNames().size(), presetmenu::maxListedUserPresets + 3);

    const auto ids = itemIds(*submenu(presetmenu::userPresetsTitle));
    // The menu holds 4000 preset rows and one note. The last preset row is 4999, because 5000
    // already belongs to the sound groups.
    EXPECT_EQ(ids.size(), static_cast<size_t>(presetmenu::maxListedUserPresets + 1));
    EXPECT_EQ(ids[ids.size() - 2], 4999);
    EXPECT_EQ(ids.back(), 0); // the note saying three more exist

    processor->setCurrentProgram(0);
    bar->refreshPresetBox();
    bar->stepPreset(-1);
    // A step back from the first factory preset lands on index 3999, the last one listed, and not
    // on index 4002, the last one stored.
    EXPECT_EQ(presetRef(*processor).userName, "User 3999");
    bar->stepPreset(+1);
    EXPECT_EQ(presetRef(*processor).program, 0);
}
