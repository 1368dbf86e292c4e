/*
 * Drives the user preset store through a real processor and compares three things: the list in
 * memory, the XML file on disk and the parameter values after a load. Tests that need a particular
 * file write it themselves and then call reopen(), so that a new processor reads it. Saves and
 * deletes go through the store, while loads go through the processor, which also sets the preset
 * reference and the undo step. Several tests turn on the backup file, which has to hold an
 * unreadable preset file before that file may be overwritten.
 */
#include "StateTestSupport.h"

#include "presets/UserPresetStore.h"

using namespace testing_support;

namespace
{
// The settings folder is declared first, so it exists before the processor is built and outlives
// it. In reopen() the new processor is built before the old one is destroyed, so the two overlap
// for a moment.
struct UserPresets : ::testing::Test
{
    ScopedSettingsFolder settings;
    std::unique_ptr<VelmorSynthAudioProcessor> processor = std::make_unique<VelmorSynthAudioProcessor>();
    UserPresetStore& store() { return processor->getUserPresets(); }
    juce::File presetFile() const { return settings.file("UserPresets.xml"); }
    juce::File backupFile() const { return settings.file("UserPresets.xml.bak"); }

    // A fresh processor reading whatever the folder now holds.
    void reopen() { processor = std::make_unique<VelmorSynthAudioProcessor>(); }
};

// Parses the file without the store, so a test can tell what was written from what is held in
// memory. Names come in file order; a missing or unparsable file gives an empty list.
juce::StringArray namesOnDisk(const juce::File& file)
{
    juce::StringArray names;
    if (const auto xml = juce::parseXML(file))
        for (const auto* child : xml->getChildWithTagNameIterator("Preset"))
            names.add(child->getStringAttribute("name"));
    return names;
}
} // namespace

// Names are compared after trimming and with case. In the first case "  Pad  " is stored as "Pad",
// then "Lead" follows, and the second "Pad" removes the first and goes last, giving Lead, Pad. In
// the last case "A " turns A, B into B, A, and " B" turns that back into A, B. A name with nothing
// left after trimming is refused.
TEST_F(UserPresets, savedNamesAreTrimmedExactAndMoveToTheEndWhenReplaced)
{
    struct Case
    {
        std::vector<const char*> saves;
        std::vector<bool> results;
        juce::StringArray names;
    };
    const Case cases[] = {
        {{"  Pad  ", "Lead", "Pad"}, {true, true, true}, {"Lead", "Pad"}},
        {{"pad", "Pad", "PAD"}, {true, true, true}, {"pad", "Pad", "PAD"}},
        {{"", "   ", "\t\n"}, {false, false, false}, {}},
        {{"A", "B", "A ", " B"}, {true, true, true, true}, {"A", "B"}},
    };
    for (const auto& c : cases)
    {
        presetFile().deleteFile();
        // Deleting the file does not empty the list held by the running store, so each case needs
        // a new processor.
        reopen();
        for (size_t i = 0; i < c.saves.size(); ++i)
            EXPECT_EQ(store().savePreset(c.saves[i]), c.results[i]) << "'" << c.saves[i] << "'";
        EXPECT_EQ(store().getPresetNames(), c.names);
        // When all saves were refused there may be no file at all, which also reads as an empty
        // list.
        EXPECT_EQ(namesOnDisk(presetFile()), c.names);
    }
}

TEST_F(UserPresets, fileHoldsEveryParameterWithoutRootProperties)
{
    // Gives the state a preset reference before saving; without one, finding no attributes on
    // PARAMS below would prove little.
    writeRef(*processor, {5, "whatever"});
    ASSERT_TRUE(store().savePreset("Mine"));

    const auto text = presetFile().loadFileAsString();
    // Checked on the raw text, because parsing would hide the declaration and the CRLF line
    // ending.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "UserPresets");
    EXPECT_EQ(xml->getNumAttributes(), 0);
    const auto* params = xml->getChildByName("Preset")->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->getNumAttributes(), 0);
    // One child for each ranged parameter, so even those that a load leaves alone, such as volume,
    // are in the file.
    EXPECT_EQ(params->getNumChildElements(), static_cast<int>(rangedParameters(*processor).size()));
    EXPECT_NE(params->getChildByAttribute("id", "volume"), nullptr);
}

TEST_F(UserPresets, loadRestoresValuesButNeverTheKeepSet)
{
    setDistinctiveValues(*processor, 0.0f);
    ASSERT_TRUE(store().savePreset("Mine"));
    const auto saved = normalisedValues(*processor);

    // Moves the parameters away from what was saved, so that a value restored by the load can be
    // told from one left untouched.
    setDistinctiveValues(*processor, 0.5f);
    const std::vector<juce::String> keep{"volume", "bend_range", "octave"};
    // Read after the second change: the load has to leave these three at their present values, not
    // at the saved ones.
    std::vector<float> keptValues;
    for (const auto& id : keep)
        keptValues.push_back(parameter(*processor, id).getValue());

    ASSERT_TRUE(processor->loadUserPreset("Mine"));
    const auto params = rangedParameters(*processor);
    const auto loaded = normalisedValues(*processor);
    for (size_t i = 0; i < params.size(); ++i)
    {
        const auto id = params[i]->getParameterID();
        const auto k = std::find(keep.begin(), keep.end(), id);
        // The position of the id in keep is also its index in keptValues, as both were filled in
        // the same order.
        const float expected = k == keep.end() ? saved[i] : keptValues[static_cast<size_t>(k - keep.begin())];
        EXPECT_NEAR(loaded[i], expected, 1e-5f) << id;
    }
    EXPECT_EQ(presetRef(*processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(*processor).userName, "Mine");
}

TEST_F(UserPresets, oneUndoRevertsALoadWithItsReference)
{
    setParameter(*processor, "resonance", 80.0f);
    ASSERT_TRUE(store().savePreset("Mine"));
    setParameter(*processor, "resonance", 20.0f);
    setParameter(*processor, "cutoff", 555.0f); // not yet flushed into the tree
    // Leaves the load as the one step in the history, so a single undo has to bring back
    // everything it changed.
    processor->getUndoManager().clearUndoHistory();
    const int programBefore = processor->getCurrentProgram();

    ASSERT_TRUE(processor->loadUserPreset("Mine"));
    EXPECT_NEAR(plainValue(*processor, "resonance"), 80.0f, 1e-3f);
    EXPECT_EQ(processor->getUndoManager().getUndoDescription(), "Preset");
    // The program number reported to the host stays as it was, although the preset reference now
    // names a user preset.
    EXPECT_EQ(processor->getCurrentProgram(), programBefore);

    ASSERT_TRUE(processor->getUndoManager().undo());
    EXPECT_NEAR(plainValue(*processor, "resonance"), 20.0f, 1e-3f);
    // The 555 was still pending when the load began. It comes back only if the load flushed it
    // into the tree before its own step; otherwise undo would return to an older cutoff.
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 555.0f, 0.5f);
    EXPECT_EQ(presetRef(*processor).program, 0);
    EXPECT_EQ(presetRef(*processor).userName, "");
}

// A finite value is clamped to the range, so 50000 becomes 20000 and a missing value, read as 0,
// becomes 20. A value that is not finite gives the default of 8000 instead; 1e39 belongs there
// because it is beyond the largest float, about 3.4e38.
TEST_F(UserPresets, storedValuesLoadSnappedOrAsDefault)
{
    struct Case
    {
        const char* param; // the stored PARAM for "cutoff", or empty for none
        float expected;
    };
    const Case cases[] = {
        {R"(<PARAM id="cutoff" value="1234"/>)", 1234.0f},
        {R"(<PARAM id="cutoff"/>)", 20.0f}, // no value reads as 0, snapped to the range
        {R"(<PARAM id="cutoff" value="50000"/>)", 20000.0f},
        {R"(<PARAM id="cutoff" value="nan"/>)", 8000.0f},
        {R"(<PARAM id="cutoff" value="inf"/>)", 8000.0f},
        {R"(<PARAM id="cutoff" value="-inf"/>)", 8000.0f},
        {R"(<PARAM id="cutoff" value="1e39"/>)", 8000.0f},
        {"", 8000.0f}, // a parameter newer than the preset takes its default
    };
    for (const auto& c : cases)
    {
        // The resonance of 42 accompanies each cutoff case to show that a bad value does not spoil
        // its neighbours.
        ASSERT_TRUE(presetFile().replaceWithText(
            juce::String(R"(<UserPresets><Preset name="P"><PARAMS><PARAM id="resonance" value="42"/>)") +
            c.param + "</PARAMS></Preset></UserPresets>"));
        reopen();
        // 300 is none of the expected results, so a load that skipped cutoff would be noticed.
        setParameter(*processor, "cutoff", 300.0f);
        ASSERT_TRUE(processor->loadUserPreset("P")) << c.param;
        EXPECT_NEAR(plainValue(*processor, "cutoff"), c.expected, 0.5f) << c.param;
        EXPECT_NEAR(plainValue(*processor, "resonance"), 42.0f, 1e-3f);
        EXPECT_TRUE(allValuesFinite(*processor));
    }
}

// A preset without PARAMS, an unknown name and a name in the wrong case all fail to load. Deleting
// takes the name as given: " Empty" is not trimmed to "Empty", unlike in a save.
TEST_F(UserPresets, failedLoadsAndDeletesChangeNothing)
{
    ASSERT_TRUE(presetFile().replaceWithText(R"(<UserPresets><Preset name="Empty"/></UserPresets>)"));
    reopen();
    setParameter(*processor, "cutoff", 300.0f);
    const auto before = saveState(*processor);
    const auto fileBefore = presetFile().loadFileAsString();
    // Cleared after the setup, so any step found below would come from one of the failed calls.
    processor->getUndoManager().clearUndoHistory();

    EXPECT_FALSE(processor->loadUserPreset("Empty")); // no PARAMS
    EXPECT_FALSE(processor->loadUserPreset("Missing"));
    EXPECT_FALSE(processor->loadUserPreset("empty"));
    EXPECT_FALSE(store().deletePreset("Missing"));
    EXPECT_FALSE(store().deletePreset(" Empty"));
    EXPECT_FALSE(processor->getUndoManager().canUndo());
    EXPECT_EQ(saveState(*processor), before);
    EXPECT_EQ(presetFile().loadFileAsString(), fileBefore);
}

// Starting up and looking for presets must not write to the folder; the first save is what creates
// the file.
TEST_F(UserPresets, missingFileCreatesNothingUntilTheFirstSave)
{
    EXPECT_TRUE(store().getPresetNames().isEmpty());
    EXPECT_FALSE(store().getPresetState("x").isValid());
    EXPECT_FALSE(presetFile().exists());
    EXPECT_FALSE(backupFile().exists());
    ASSERT_TRUE(store().savePreset("First"));
    EXPECT_TRUE(presetFile().existsAsFile());
    EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{"First"});
}

// The four contents are a wrong root element, plain text, XML cut short and an empty file. Each
// counts as no presets.
TEST_F(UserPresets, unreadableFileIsBackedUpAndOverwrittenByTheFirstSave)
{
    const char* unreadable[] = {"<Other><Preset name=\"x\"/></Other>", "not xml at all", "<UserPresets><Pre",
                                ""};
    for (const auto* content : unreadable)
    {
        // An older backup is put in place to show that it gives way to the newly found damaged
        // file.
        backupFile().replaceWithText("an older backup");
        ASSERT_TRUE(presetFile().replaceWithText(content));
        reopen();
        EXPECT_TRUE(store().getPresetNames().isEmpty()) << content;
        EXPECT_EQ(backupFile().loadFileAsString(), content);
        // Reading makes the backup but leaves the file itself alone until something is saved.
        EXPECT_EQ(presetFile().loadFileAsString(), content);

        ASSERT_TRUE(store().savePreset("New"));
        EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{"New"});
        // The save replaces the preset file only, so the damaged content can still be recovered
        // from the backup.
        EXPECT_EQ(backupFile().loadFileAsString(), content);
    }
}

TEST_F(UserPresets, unreadableFileIsNeverOverwrittenWithoutABackup)
{
    // A backup name that cannot be replaced: a folder with something in it.
    ASSERT_TRUE(backupFile().createDirectory());
    ASSERT_TRUE(backupFile().getChildFile("keep").replaceWithText("x"));
    ASSERT_TRUE(presetFile().replaceWithText("<broken"));
    reopen();

    // False means that nothing was written, not that the preset was dropped: the list below still
    // holds it.
    EXPECT_FALSE(store().savePreset("New"));
    EXPECT_FALSE(store().saveToFile());
    EXPECT_EQ(presetFile().loadFileAsString(), "<broken");
    // The change stays in memory for the next write that can succeed.
    EXPECT_EQ(store().getPresetNames(), juce::StringArray{"New"});
    EXPECT_EQ(backupFile().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);

    // With the obstacle gone, saveToFile() tries the backup again and then writes the list kept in
    // memory.
    ASSERT_TRUE(backupFile().deleteRecursively());
    EXPECT_TRUE(store().saveToFile());
    EXPECT_EQ(backupFile().loadFileAsString(), "<broken");
    EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{"New"});
}

// Each write takes in what the file holds by then, so an instance with an old list does not erase
// the other's presets. The second instance starts with no presets, yet its save gives Mine,
// Theirs.
TEST_F(UserPresets, twoInstancesKeepEachOthersPresets)
{
    VelmorSynthAudioProcessor other; // created while the file is still empty
    ASSERT_TRUE(store().savePreset("Mine"));
    ASSERT_TRUE(other.getUserPresets().savePreset("Theirs"));
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Mine", "Theirs"}));

    ASSERT_TRUE(store().savePreset("Mine 2"));
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Mine", "Theirs", "Mine 2"}));

    // Deletes a preset that the other instance saved, and picks up "Mine 2" from the file in the
    // same write.
    ASSERT_TRUE(other.getUserPresets().deletePreset("Mine"));
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Theirs", "Mine 2"}));
    EXPECT_EQ(other.getUserPresets().getPresetNames(), (juce::StringArray{"Theirs", "Mine 2"}));
    EXPECT_TRUE(other.getUserPresets().getPresetState("Mine 2").isValid());
}

// For a state that has just been saved under a name: the reference changes, while the sound and
// the undo history stay as they are.
TEST_F(UserPresets, markUserPresetSetsTheReferenceWithoutUndoOrValues)
{
    setParameter(*processor, "cutoff", 300.0f);
    processor->getUndoManager().clearUndoHistory();
    processor->markUserPreset("Saved");
    EXPECT_EQ(presetRef(*processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(*processor).userName, "Saved");
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 300.0f, 0.5f);
    EXPECT_FALSE(processor->getUndoManager().canUndo());
}

TEST_F(UserPresets, aPresetWhoseWriteFailedIsStoredByTheNextWrite)
{
    ASSERT_TRUE(backupFile().createDirectory());
    ASSERT_TRUE(backupFile().getChildFile("keep").replaceWithText("x"));
    ASSERT_TRUE(presetFile().replaceWithText("<broken"));
    reopen();
    setParameter(*processor, "cutoff", 777.0f);
    // The folder in the backup's place blocks the backup, so the write is refused and the preset
    // stays in memory, waiting.
    ASSERT_FALSE(store().savePreset("Unsaved"));

    // Meanwhile another instance replaced the damaged file with its own list.
    ASSERT_TRUE(presetFile().replaceWithText(
        R"(<UserPresets><Preset name="Theirs"><PARAMS/></Preset><Preset name="Unsaved"><PARAMS/></Preset></UserPresets>)"));
    ASSERT_TRUE(store().savePreset("Next"));
    // The waiting preset goes out with this save. It takes the place of the file's "Unsaved" and
    // comes before "Next", while "Theirs" is kept.
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Theirs", "Unsaved", "Next"}));

    setParameter(*processor, "cutoff", 100.0f);
    ASSERT_TRUE(processor->loadUserPreset("Unsaved"));
    // The file's own "Unsaved" had an empty PARAMS, which would load the default of 8000; 777
    // shows that the version from memory won.
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 777.0f, 0.5f);
}
