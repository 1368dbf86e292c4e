/*
 * Tests the user preset store together with the processor that loads from it, mostly through a
 * fixture that supplies the processor, the store and a preset file of its own. A typical test
 * saves or plants a file, calls reopen() so that the store reads it afresh, then compares the
 * store's list, the processor's values and the bytes on disk. Several tests let a second processor
 * or a hand-written file change the disk behind the store's back. The rest cover failing writes
 * and damaged files, where old content must survive in a backup before anything replaces it.
 */
#include "FileFaultSupport.h"
#include "StateTestSupport.h"

#include "platform/FileBackup.h"
#include "platform/FileFaults.h"
#include "platform/SafeFile.h"
#include "presets/UserPresetFile.h"
#include "presets/UserPresetStore.h"

#include <string>

using namespace testing_support;

namespace
{
struct UserPresets : UserPresetFolderTest
{
};

// Parses the file without the store, so a test can tell what was written from what the store
// merely holds in memory. A file that does not parse gives an empty list, just like one without
// presets.
juce::StringArray namesOnDisk(const juce::File& file)
{
    juce::StringArray names;
    if (const auto xml = juce::parseXML(file))
        for (const auto* child : xml->getChildWithTagNameIterator("Preset"))
            names.add(child->getStringAttribute("name"));
    return names;
}

} // namespace

// Names are compared after trimming and with case, and saving an existing name removes the old
// preset and appends the new one.
TEST_F(UserPresets, savedNamesAreTrimmedExactAndMoveToTheEndWhenReplaced)
{
    struct Case
    {
        // results[i] is the expected return value of saving saves[i]; names is the list left after
        // the last save.
        std::vector<const char*> saves;
        std::vector<bool> results;
        juce::StringArray names;
    };
    // In the last row A, B becomes B, A when "A " replaces A, then A, B again when " B" replaces
    // B. The order is back where it started, but no name appears twice.
    const Case cases[] = {
        {{"  Pad  ", "Lead", "Pad"}, {true, true, true}, {"Lead", "Pad"}},
        {{"pad", "Pad", "PAD"}, {true, true, true}, {"pad", "Pad", "PAD"}},
        {{"", "   ", "\t\n"}, {false, false, false}, {}},
        {{"A", "B", "A ", " B"}, {true, true, true, true}, {"A", "B"}},
    };
    for (const auto& c : cases)
    {
        // Deleting the file alone is not enough: the store would still hold the presets of the
        // previous case until it is reopened.
        presetFile().deleteFile();
        reopen();
        for (size_t i = 0; i < c.saves.size(); ++i)
            EXPECT_EQ(store().savePreset(c.saves[i]), c.results[i]) << "'" << c.saves[i] << "'";
        EXPECT_EQ(store().getPresetNames(), c.names);
        EXPECT_EQ(namesOnDisk(presetFile()), c.names);
    }
}

TEST_F(UserPresets, fileHoldsEveryParameterWithoutRootProperties)
{
    // Gives the processor a preset reference before saving, so that it would show up in the
    // attribute counts below if it were stored along with the values.
    writeRef(*processor, {5, "whatever"});
    ASSERT_TRUE(store().savePreset("Mine"));

    const auto text = presetFile().loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getTagName(), "UserPresets");
    EXPECT_EQ(xml->getNumAttributes(), 0);
    const auto* params = xml->getChildByName("Preset")->getChildByName("PARAMS");
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(params->getNumAttributes(), 0);
    EXPECT_EQ(params->getNumChildElements(), static_cast<int>(rangedParameters(*processor).size()));
    EXPECT_NE(params->getChildByAttribute("id", "volume"), nullptr);
}

// A load takes the saved values for all parameters except volume, bend_range and octave, which
// stay as they were just before the load.
TEST_F(UserPresets, loadRestoresValuesButNeverTheKeepSet)
{
    setDistinctiveValues(*processor, 0.0f);
    ASSERT_TRUE(store().savePreset("Mine"));
    const auto saved = normalisedValues(*processor);

    setDistinctiveValues(*processor, 0.5f);
    const std::vector<juce::String> keep{"volume", "bend_range", "octave"};
    // Filled in the order of keep, so that a position in one list is also the position in the
    // other.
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
        // For bend_range, k - keep.begin() is 1, so keptValues[1] is expected; an id that is not
        // in keep has to match its saved value.
        const float expected = k == keep.end() ? saved[i] : keptValues[static_cast<size_t>(k - keep.begin())];
        EXPECT_NEAR(loaded[i], expected, 1e-5f) << id;
    }
    EXPECT_EQ(presetRef(*processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(*processor).userName, "Mine");
}

// Values and reference have to change in a single undo step, otherwise one undo would leave the
// old sound under the new name or the other way round.
TEST_F(UserPresets, oneUndoRevertsALoadWithItsReference)
{
    setParameter(*processor, "resonance", 80.0f);
    ASSERT_TRUE(store().savePreset("Mine"));
    setParameter(*processor, "resonance", 20.0f);
    setParameter(*processor, "cutoff", 555.0f); // not yet flushed into the tree
    // With an empty history the single undo below can only be the one that the load adds.
    processor->getUndoManager().clearUndoHistory();
    const int programBefore = processor->getCurrentProgram();

    ASSERT_TRUE(processor->loadUserPreset("Mine"));
    EXPECT_NEAR(plainValue(*processor, "resonance"), 80.0f, 1e-3f);
    EXPECT_EQ(processor->getUndoManager().getUndoDescription(), "Preset");
    // Loading a user preset changes the reference but leaves the program number the host sees
    // untouched.
    EXPECT_EQ(processor->getCurrentProgram(), programBefore);

    ASSERT_TRUE(processor->getUndoManager().undo());
    EXPECT_NEAR(plainValue(*processor, "resonance"), 20.0f, 1e-3f);
    // The unflushed 555 has to be part of the state that undo returns to; a load that recorded
    // only the tree would bring back an older cutoff.
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 555.0f, 0.5f);
    EXPECT_EQ(presetRef(*processor).program, 0);
    EXPECT_EQ(presetRef(*processor).userName, "");
}

// Finite numbers are brought into the parameter's range, so 50000 becomes 20000 and a missing
// value, read as 0, becomes 20. Values that are not finite give the default of 8000. 1e39 belongs
// to these because it is beyond the largest float, about 3.4e38.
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
        // Resonance is stored in every case, to show that an unusable cutoff does not keep the
        // rest of the preset from loading.
        ASSERT_TRUE(presetFile().replaceWithText(
            juce::String(R"(<UserPresets><Preset name="P"><PARAMS><PARAM id="resonance" value="42"/>)") +
            c.param + "</PARAMS></Preset></UserPresets>"));
        reopen();
        // 300 is not among the expected values, so a load that left cutoff as it was would fail
        // the check.
        setParameter(*processor, "cutoff", 300.0f);
        ASSERT_TRUE(processor->loadUserPreset("P")) << c.param;
        EXPECT_NEAR(plainValue(*processor, "cutoff"), c.expected, 0.5f) << c.param;
        EXPECT_NEAR(plainValue(*processor, "resonance"), 42.0f, 1e-3f);
        EXPECT_TRUE(allValuesFinite(*processor));
    }
}

TEST_F(UserPresets, failedLoadsAndDeletesOfAbsentNamesChangeNothing)
{
    // This preset has a name but no PARAMS: it is listed, yet there is nothing to load from it.
    ASSERT_TRUE(presetFile().replaceWithText(R"(<UserPresets><Preset name="Empty"/></UserPresets>)"));
    reopen();
    setParameter(*processor, "cutoff", 300.0f);
    const auto before = saveState(*processor);
    const auto fileBefore = presetFile().loadFileAsString();
    processor->getUndoManager().clearUndoHistory();

    EXPECT_FALSE(processor->loadUserPreset("Empty")); // no PARAMS
    EXPECT_FALSE(processor->loadUserPreset("Missing"));
    // Differs from the stored name only in case, which makes it an absent name for loads and
    // deletes alike.
    EXPECT_FALSE(processor->loadUserPreset("empty"));
    // Nothing of that name is stored afterwards, which is what a delete is for.
    EXPECT_TRUE(store().deletePreset("Missing"));
    EXPECT_TRUE(store().deletePreset("empty"));
    EXPECT_FALSE(processor->getUndoManager().canUndo());
    EXPECT_EQ(saveState(*processor), before);
    EXPECT_EQ(presetFile().loadFileAsString(), fileBefore);
    EXPECT_EQ(store().getPresetNames(), juce::StringArray{"Empty"});
}

// Deleting means that the name is absent afterwards, so it succeeds even if another instance got
// there first, and a file that already lacks the name is not rewritten.
TEST_F(UserPresets, deletingAPresetAnotherInstanceDeletedFirstSucceeds)
{
    ASSERT_TRUE(store().savePreset("Shared"));
    ASSERT_TRUE(store().savePreset("Other"));
    VelmorSynthAudioProcessor second; // sees both
    ASSERT_TRUE(second.getUserPresets().deletePreset("Shared"));
    const auto fileBefore = presetFile().loadFileAsString();

    // This store still lists "Shared" from its own save, although the file no longer has it. The
    // call has to bring the list up to date and leave the bytes as they are.
    EXPECT_TRUE(store().deletePreset("Shared"));
    EXPECT_EQ(store().getPresetNames(), juce::StringArray{"Other"});
    EXPECT_EQ(presetFile().loadFileAsString(), fileBefore);

    // A missing file is not created by deleting from it.
    ASSERT_TRUE(presetFile().deleteFile());
    // Reopening makes the store start from the missing file instead of the list it held before.
    reopen();
    EXPECT_TRUE(store().deletePreset("Other"));
    EXPECT_FALSE(presetFile().exists());
}

TEST_F(UserPresets, saveLoadAndDeleteTrimNamesAlike)
{
    setParameter(*processor, "cutoff", 444.0f);
    ASSERT_TRUE(store().savePreset("  padded  "));
    EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{"padded"});
    // Moves cutoff away from the saved 444, so that the check after the load can only pass if the
    // load really set it.
    setParameter(*processor, "cutoff", 2000.0f);

    ASSERT_TRUE(processor->loadUserPreset("  padded  "));
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 444.0f, 0.5f);
    EXPECT_EQ(presetRef(*processor).userName, "padded");
    EXPECT_TRUE(store().getPresetState("\tpadded\n").isValid());

    EXPECT_TRUE(store().deletePreset(" padded\t"));
    EXPECT_TRUE(store().getPresetNames().isEmpty());
    EXPECT_TRUE(namesOnDisk(presetFile()).isEmpty());

    // A file edited by hand may hold blanks round a name; it is found and replaced the same way.
    ASSERT_TRUE(presetFile().replaceWithText(
        R"(<UserPresets><Preset name=" hand made "><PARAMS><PARAM id="cutoff" value="321"/></PARAMS></Preset></UserPresets>)"));
    reopen();
    ASSERT_TRUE(processor->loadUserPreset("hand made"));
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 321.0f, 0.5f);
    // The trimmed name matches the one stored with blanks, so the save replaces that preset, and
    // the file ends up with one clean name instead of two that look alike.
    ASSERT_TRUE(store().savePreset("hand made "));
    EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{"hand made"});
}

TEST_F(UserPresets, namesThatCannotBeStoredSafelyAreRefused)
{
    // utf8 is expected to hold one character, so times counts characters and not bytes; 128 of a
    // two-byte character take 256 bytes.
    const auto repeated = [](const char* utf8, int times)
    {
        juce::String text;
        for (int i = 0; i < times; ++i)
            text += juce::String::fromUTF8(utf8);
        return text;
    };
    struct Case
    {
        const char* what;
        juce::String name;
        bool accepted;
    };
    // The limit is 128 characters, counted after trimming and regardless of how many bytes they
    // take. A control character within the name is refused, while the trailing tab of the last
    // case is trimmed off first and does no harm.
    const Case cases[] = {
        {"tab inside", "Pad\tWide", false},
        {"line break inside", "Pad\nWide", false},
        {"control character", juce::String::fromUTF8("Pad\x01"), false},
        {"delete character", juce::String::fromUTF8("Pad\x7f"), false},
        {"C1 control", juce::String::fromUTF8("Pad\xc2\x85"), false},
        {"not a character", juce::String::fromUTF8("Pad\xef\xbf\xbe"), false},
        {"lone surrogate", juce::String::fromUTF8("Pad\xed\xa0\x80"), false},
        {"invalid lead byte", juce::String(juce::CharPointer_UTF8("Pad\xff")), false},
        {"129 characters", repeated("a", 129), false},
        {"129 two-byte characters", repeated("\xc3\xa9", 129), false},
        {"100,000 characters", repeated("x", 100000), false},
        {"128 characters", repeated("a", 128), true},
        {"128 two-byte characters", repeated("\xc3\xa9", 128), true},
        {"Japanese and emoji",
         juce::String::fromUTF8("\xe3\x83\x91\xe3\x83\x83\xe3\x83\x89 \xf0\x9f\x8e\xb9"), true},
        {"128 characters after trimming", "  " + repeated("b", 128) + "\t", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        presetFile().deleteFile();
        reopen();
        EXPECT_EQ(store().savePreset(c.name), c.accepted);
        // A refused name must not leave a file behind, not even an empty library.
        EXPECT_EQ(presetFile().exists(), c.accepted);
        EXPECT_EQ(store().getPresetNames().size(), c.accepted ? 1 : 0);
    }
}

// The rules for new names apply to saving only. Applying them on reading as well would make
// presets already in a user's file unreachable.
TEST_F(UserPresets, storedNamesThatNewSavesRefuseStillLoadAndDelete)
{
    const auto longName = juce::String::repeatedString("L", 300);
    // The character reference &#9; reads back as a tab inside the name, and 300 characters exceed
    // the 128 that a new save allows.
    ASSERT_TRUE(presetFile().replaceWithText(
        R"(<UserPresets><Preset name="Tab&#9;Name"><PARAMS><PARAM id="cutoff" value="111"/></PARAMS></Preset>)"
        R"(<Preset name=")" +
        longName + R"("><PARAMS><PARAM id="cutoff" value="222"/></PARAMS></Preset></UserPresets>)"));
    reopen();
    ASSERT_EQ(store().getPresetNames(), (juce::StringArray{"Tab\tName", longName}));

    ASSERT_TRUE(processor->loadUserPreset("Tab\tName"));
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 111.0f, 0.5f);
    ASSERT_TRUE(processor->loadUserPreset(longName));
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 222.0f, 0.5f);

    // Refused even though a preset of that name exists; the check of the file below shows that the
    // refusal did not remove the stored one.
    EXPECT_FALSE(store().savePreset(longName));
    ASSERT_TRUE(store().deletePreset("Tab\tName"));
    EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{longName});
}

// Asking for names or for a preset must not create the file or a backup; only a save does.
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

TEST_F(UserPresets, everyUnreadableFileKeepsABackupOfItsOwn)
{
    const std::string older = "a backup of an earlier damaged file";
    // Occupies the first backup name, so the backups made below have to start at number 2 and
    // leave this one alone.
    ASSERT_TRUE(platform::writeFileVerified(backupFile(), older));
    const std::string unreadable[] = {"<Other><Preset name=\"x\"/></Other>", "not xml at all\r\n\xff\xfe",
                                      "<UserPresets><Pre", ""};
    // The backup number expected for the current content: 2 for the first, up to 5 for the fourth.
    int number = 2;
    for (const auto& content : unreadable)
    {
        SCOPED_TRACE(content);
        ASSERT_TRUE(platform::writeFileVerified(presetFile(), content));
        reopen();
        reopen(); // a second instance reading the same file adds no second copy
        EXPECT_TRUE(store().getPresetNames().isEmpty());
        ASSERT_TRUE(store().savePreset("New"));
        EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{"New"});
        // Exactly one new backup per damaged file, with its original bytes, despite two openings
        // and a save.
        EXPECT_EQ(bytesOnDisk(platform::backupFileFor(presetFile(), number)), content);
        EXPECT_FALSE(platform::backupFileFor(presetFile(), number + 1).exists());
        ++number;
    }
    EXPECT_EQ(bytesOnDisk(backupFile()), older);
    // Looks at all of them again at the end, since a later round could have written over an
    // earlier backup: unreadable[0] belongs to number 2, unreadable[3] to number 5.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(bytesOnDisk(platform::backupFileFor(presetFile(), i + 2)), unreadable[i]) << i;
}

TEST_F(UserPresets, unreadableFileIsNeverOverwrittenWithoutABackup)
{
    // Every backup name in use, the first by a folder with something in it.
    ASSERT_TRUE(backupFile().getChildFile("keep").create());
    // Starts at 2 because backupFile() is the first name, already taken by the folder, and runs
    // through the last number allowed, so no free name is left.
    for (int number = 2; number <= platform::maxBackupsPerFile; ++number)
        ASSERT_TRUE(platform::backupFileFor(presetFile(), number).replaceWithText("older"));
    ASSERT_TRUE(presetFile().replaceWithText("<broken"));
    reopen();

    // With nowhere to put a copy of the damaged file, both ways of writing have to fail instead of
    // destroying it.
    EXPECT_FALSE(store().savePreset("New"));
    EXPECT_FALSE(store().saveToFile());
    EXPECT_EQ(presetFile().loadFileAsString(), "<broken");
    // The change stays in memory for the next write that can succeed.
    EXPECT_EQ(store().getPresetNames(), juce::StringArray{"New"});
    EXPECT_TRUE(backupFile().getChildFile("keep").existsAsFile());
    EXPECT_EQ(platform::backupFileFor(presetFile(), 500).loadFileAsString(), "older");

    // One free number is enough. 500 is an arbitrary pick from the middle, but it must not exceed
    // maxBackupsPerFile.
    ASSERT_TRUE(platform::backupFileFor(presetFile(), 500).deleteFile());
    // No second savePreset is needed: the preset kept in memory since the failed save is written
    // now, after the damaged bytes have gone into the freed backup.
    EXPECT_TRUE(store().saveToFile());
    EXPECT_EQ(platform::backupFileFor(presetFile(), 500).loadFileAsString(), "<broken");
    EXPECT_EQ(namesOnDisk(presetFile()), juce::StringArray{"New"});
    EXPECT_TRUE(backupFile().getChildFile("keep").existsAsFile());
}

// Every save or delete has to take in what the file holds at that moment. Writing out only the
// instance's own list would erase the presets that the other one added.
TEST_F(UserPresets, twoInstancesKeepEachOthersPresets)
{
    VelmorSynthAudioProcessor other; // created while the file is still empty
    ASSERT_TRUE(store().savePreset("Mine"));
    // This instance has never listed "Mine", so the name can only survive if the save reads the
    // file again before writing.
    ASSERT_TRUE(other.getUserPresets().savePreset("Theirs"));
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Mine", "Theirs"}));

    ASSERT_TRUE(store().savePreset("Mine 2"));
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Mine", "Theirs", "Mine 2"}));

    ASSERT_TRUE(other.getUserPresets().deletePreset("Mine"));
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Theirs", "Mine 2"}));
    // The delete also refreshes the list in memory, so "Mine 2" is known here although the other
    // instance saved it.
    EXPECT_EQ(other.getUserPresets().getPresetNames(), (juce::StringArray{"Theirs", "Mine 2"}));
    EXPECT_TRUE(other.getUserPresets().getPresetState("Mine 2").isValid());
}

TEST_F(UserPresets, markUserPresetSetsTheReferenceWithoutUndoOrValues)
{
    setParameter(*processor, "cutoff", 300.0f);
    processor->getUndoManager().clearUndoHistory();
    // Used after a save, when the sound already equals the preset: only the reference changes,
    // with no value touched and nothing to undo.
    processor->markUserPreset("Saved");
    EXPECT_EQ(presetRef(*processor).program, velmor::PresetRef::userPreset);
    EXPECT_EQ(presetRef(*processor).userName, "Saved");
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 300.0f, 0.5f);
    EXPECT_FALSE(processor->getUndoManager().canUndo());
}

// A preset whose write failed stays pending. The next successful write merges it into whatever the
// file holds by then, and it wins over a stored preset of the same name.
TEST_F(UserPresets, aPresetWhoseWriteFailedIsStoredByTheNextWrite)
{
    ASSERT_TRUE(presetFile().replaceWithText("<broken"));
    reopen();
    setParameter(*processor, "cutoff", 777.0f);
    platform::faults::failStep(1); // the file cannot be read
    ASSERT_FALSE(store().savePreset("Unsaved"));
    // The fault has to be lifted before the next save, which is meant to succeed.
    platform::faults::disarm();

    // Meanwhile another instance replaced the damaged file with its own list.
    ASSERT_TRUE(presetFile().replaceWithText(
        R"(<UserPresets><Preset name="Theirs"><PARAMS/></Preset><Preset name="Unsaved"><PARAMS/></Preset></UserPresets>)"));
    // Saving "Next" also stores the pending "Unsaved", which replaces the empty one from the other
    // instance and therefore lands after "Theirs".
    ASSERT_TRUE(store().savePreset("Next"));
    EXPECT_EQ(namesOnDisk(presetFile()), (juce::StringArray{"Theirs", "Unsaved", "Next"}));

    // Tells the two versions apart: the other instance's "Unsaved" has no cutoff and would load
    // the default of 8000, while the pending one brings back 777.
    setParameter(*processor, "cutoff", 100.0f);
    ASSERT_TRUE(processor->loadUserPreset("Unsaved"));
    EXPECT_NEAR(plainValue(*processor, "cutoff"), 777.0f, 0.5f);
}

namespace
{
// A small library as the store writes it: four presets of a few values each.
std::string smallLibrary()
{
    std::vector<velmor::StoredElement> elements;
    // Characters that XML has to escape and characters of several bytes make some of the later
    // cuts fall inside an escape or in the middle of a character.
    const char* const names[] = {"Pad", "Lead & <Bass>", "\xe3\x83\x91\xe3\x83\x83\xe3\x83\x89", "Last"};
    for (int n = 0; n < 4; ++n)
    {
        juce::ValueTree values("PARAMS");
        // The presets get 1.5, 1.75, 2.0 and 2.25, so no two of them hold the same values.
        for (const auto* id : {"cutoff", "volume", "osc1_wave"})
            values.appendChild(juce::ValueTree("PARAM", {{"id", id}, {"value", 0.25 * n + 1.5}}), nullptr);
        juce::ValueTree preset("Preset", {{"name", juce::String::fromUTF8(names[n])}});
        preset.appendChild(values, nullptr);
        elements.push_back(velmor::makeStoredElement(preset));
    }
    return velmor::writeUserPresetsText(elements);
}

std::string bytesOf(const juce::File& file)
{
    // Goes through a block with an explicit size, because the damaged files contain zero bytes
    // that would end a plain C string early.
    juce::MemoryBlock data;
    return file.loadFileAsData(data) ? std::string(static_cast<const char*>(data.getData()), data.getSize())
                                     : std::string();
}
} // namespace

// The library cut at every byte offset, and with a zero byte at every offset:
// each file is read either whole or not at all. An unreadable one leaves a
// byte-identical backup and an empty list, never a shorter list that the next
// save would write back; and that save writes a file that reads back whole.
TEST_F(UserPresets, aDamagedLibraryIsReadWholeOrNotAtAll)
{
    // Thousands of backups and saves, each flushed to the disk: in memory where
    // the system has a memory-backed folder, so that the flushes cost nothing.
    const juce::File shm("/dev/shm");
    const ScopedSettingsFolder folder(shm.isDirectory() ? shm : juce::File());
    // These two hide the fixture's functions of the same name, so everything below works in the
    // folder chosen above.
    const auto presetFile = [&] { return folder.file("UserPresets.xml"); };
    const auto backupFile = [&] { return folder.file("UserPresets.xml.bak"); };

    const auto library = smallLibrary();
    ASSERT_TRUE(presetFile().replaceWithData(library.data(), library.size()));
    // The undamaged file sets the standard: each damaged one must give exactly this list or none.
    const auto fullList = UserPresetStore(processor->getStateGuard()).getPresetNames();
    ASSERT_EQ(fullList.size(), 4);

    int unreadable = 0;
    for (std::size_t offset = 0; offset < library.size(); ++offset)
    {
        for (const bool cut : {true, false})
        {
            auto damaged = library;
            if (cut)
                damaged.resize(offset);
            else
                damaged[offset] = '\0';
            const auto what = (cut ? "cut at " : "zero at ") + std::to_string(offset);
            // Without this the backup of the previous round would still hold the first name, and
            // the new one would go to another.
            backupFile().deleteFile();
            ASSERT_TRUE(presetFile().replaceWithData(damaged.data(), damaged.size()));

            // A new store for each file, so nothing remembered from the previous round can make up
            // for what this file lacks.
            UserPresetStore store(processor->getStateGuard());
            const auto names = store.getPresetNames();
            if (names == fullList)
            {
                // A file that was read whole needs no backup, and there is nothing more to check
                // for it.
                EXPECT_FALSE(backupFile().exists()) << what;
                continue;
            }
            ++unreadable;
            ASSERT_TRUE(names.isEmpty()) << what << ": read in part as " << names.joinIntoString(", ");
            // The backup must exist as soon as the file has been read, before any save is
            // attempted.
            ASSERT_EQ(bytesOf(backupFile()), damaged) << what;

            ASSERT_TRUE(store.savePreset("New")) << what;
            // A fresh store reads the names from the disk, so this checks the written file and not
            // the memory of the store that saved it.
            EXPECT_EQ(UserPresetStore(processor->getStateGuard()).getPresetNames(), juce::StringArray{"New"})
                << what;
            EXPECT_EQ(bytesOf(backupFile()), damaged) << what;
        }
    }
    // Only the cuts in the last line break leave a whole document.
    EXPECT_GE(unreadable, static_cast<int>(2 * library.size()) - 3);
}
