// The user's preset and favourites files against full disks, failing writes,
// links, read-only files and folders in their place.
#include "FileFaultSupport.h"
#include "FileSystemSupport.h"
#include "StateTestSupport.h"
#include "TestEnvironment.h"

#include "platform/FileLock.h"
#include "platform/SafeFile.h"
#include "presets/FavoritesStore.h"
#include "presets/UserPresetStore.h"

#include <chrono>
#if JUCE_LINUX
#include <sys/mount.h>
#endif

using namespace testing_support;

namespace
{
// Text that does not parse gives an empty list. Names keep their order in the file, so comparisons
// check the order too. The favourites file also uses Preset elements, so this serves both files.
juce::StringArray presetNamesIn(const juce::String& text)
{
    juce::StringArray names;
    if (const auto xml = juce::parseXML(text))
        for (const auto* child : xml->getChildWithTagNameIterator("Preset"))
            names.add(child->getStringAttribute("name"));
    return names;
}

juce::String bytesOf(const juce::File& file)
{
    std::string text;
    if (platform::readWholeFile(file, text) != platform::ReadResult::ok)
        return "<none>";
    return juce::String::fromUTF8(text.data(), static_cast<int>(text.size()));
}

// Names that may be in the settings folder, not names that must be. Anything else, such as a
// temporary file left behind, counts as a stray.
const juce::StringArray settingsFiles{"UserPresets.xml",      "UserPresets.xml.bak", "UserPresets.xml.2.bak",
                                      "UserPresets.xml.lock", "Favorites.xml",       "Favorites.xml.lock"};

struct UserFiles : UserPresetFolderTest
{
};
} // namespace

TEST_F(UserFiles, everyFailingStepOfASaveOrDeleteKeepsTheFileAndTheBackup)
{
    struct Case
    {
        const char* what;
        bool unreadable; // the file needs a backup before it is replaced
        std::function<bool(UserPresetStore&)> change;
        // Expected in the store after each failed step, and in both the store and the file after
        // the final success.
        juce::StringArray namesAfter;
    };
    // Each change must bear repeating, because the failed attempts run on the same store.
    // Replacing "A" moves it to the end, so A, B becomes B, A, and doing it again gives B, A once
    // more.
    const Case cases[] = {
        {"save", false, [](UserPresetStore& s) { return s.savePreset("New"); }, {"A", "B", "New"}},
        {"replace", false, [](UserPresetStore& s) { return s.savePreset("A"); }, {"B", "A"}},
        {"delete", false, [](UserPresetStore& s) { return s.deletePreset("A"); }, {"B"}},
        {"save over an unreadable file",
         true,
         [](UserPresetStore& s) { return s.savePreset("New"); },
         {"New"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The files go before reopen(), so that the store starts empty and does not load what the
        // previous case left.
        backupFile().deleteFile();
        settings.file("UserPresets.xml.2.bak").deleteFile();
        presetFile().deleteFile();
        reopen();
        ASSERT_TRUE(store().savePreset("A"));
        ASSERT_TRUE(store().savePreset("B"));
        if (c.unreadable)
        {
            ASSERT_TRUE(presetFile().replaceWithText("<damaged one"));
            reopen(); // backs up the first damaged file
            ASSERT_EQ(bytesOf(backupFile()), "<damaged one");
            // This damage happens behind the open store, so the save itself has to notice it. The
            // first backup name is already taken, and the copy must go to UserPresets.xml.2.bak.
            ASSERT_TRUE(presetFile().replaceWithText("<damaged, the second"));
        }
        const auto fileBefore = bytesOf(presetFile());
        const auto backupBefore = bytesOf(backupFile());
        const auto secondBackup = settings.file("UserPresets.xml.2.bak");

        // The change stays in the store when writing fails, while the file keeps its old content.
        // Every attempt therefore starts from the same file but from a store that already holds
        // the change.
        const int steps =
            forEveryFailingStep([&] { return c.change(store()); },
                                [&](int step)
                                {
                                    EXPECT_EQ(bytesOf(presetFile()), fileBefore) << "step " << step;
                                    // The first damaged file's backup stays; the second one's is
                                    // either missing or complete, never anything in between.
                                    EXPECT_EQ(bytesOf(backupFile()), backupBefore) << "step " << step;
                                    const auto backup = bytesOf(secondBackup);
                                    EXPECT_TRUE(backup == "<none>" || (c.unreadable && backup == fileBefore))
                                        << "step " << step << ": " << backup;
                                    EXPECT_EQ(store().getPresetNames(), c.namesAfter) << "step " << step;
                                    EXPECT_EQ(strayFiles(settings.folder, settingsFiles), juce::StringArray())
                                        << "step " << step;
                                });
        // Reading the file, and writing it through every checked step; with the
        // backup, reading the file again and making the copy, which a later
        // attempt finds made and reads back instead.
        EXPECT_GE(steps, c.unreadable ? 16 : 10);
        EXPECT_EQ(presetNamesIn(bytesOf(presetFile())), c.namesAfter);
        // The first backup must outlive the save: the second damaged file gets its own copy and
        // does not overwrite it.
        EXPECT_EQ(bytesOf(backupFile()), c.unreadable ? "<damaged one" : "<none>");
        EXPECT_EQ(bytesOf(secondBackup), c.unreadable ? "<damaged, the second" : "<none>");
    }
}

#if JUCE_LINUX
// A small file system mounted on the spot: a Linux facility.
TEST_F(UserFiles, aFullDiskNeverTruncatesTheFile)
{
    // The settings folder on a real 64 KiB file system, where one can be mounted.
    const auto small = settings.file("small");
    ASSERT_TRUE(small.createDirectory());
    if (::mount("tmpfs", small.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here";
    // Cleans up on every way out, including an ASSERT that returns early. It is destroyed before
    // the fixture, so the small file system is detached before the settings folder around it goes.
    struct Unmount
    {
        juce::File at;
        ~Unmount()
        {
            // Points the settings back at the outer folder before the small one disappears.
            // MNT_DETACH lets the unmount succeed even if something there is still open.
            platform::setSettingsFolderOverride(at.getParentDirectory());
            ::umount2(at.getFullPathName().toRawUTF8(), MNT_DETACH);
        }
    } unmount{small};
    // The override has to come before reopen(), so that the new store works in the small folder.
    platform::setSettingsFolderOverride(small);
    reopen();
    setDistinctiveValues(*processor, 0.3f);

    juce::StringArray saved;
    bool full = false;
    // The first failed save ends the loop. The limit of 100 only stops it from running on if the
    // disk never fills, and ASSERT_TRUE(full) then reports that.
    for (int i = 0; i < 100 && !full; ++i)
    {
        const auto name = "Preset " + juce::String(i);
        full = !store().savePreset(name);
        if (!full)
            saved.add(name);
        // Also runs after the save that failed, when saved lacks the new name: the file must still
        // parse and hold just the earlier presets.
        EXPECT_EQ(presetNamesIn(bytesOf(small.getChildFile("UserPresets.xml"))), saved) << name;
    }
    ASSERT_TRUE(full);
    EXPECT_GT(saved.size(), 2);
    EXPECT_FALSE(store().savePreset("One more"));
    EXPECT_EQ(presetNamesIn(bytesOf(small.getChildFile("UserPresets.xml"))), saved);
    // A full disk does not make the old file unreadable, so no backup is called for.
    EXPECT_FALSE(small.getChildFile("UserPresets.xml.bak").exists());
}
#endif

TEST_F(UserFiles, linkedFilesStayLinksAndTheirTargetsGetTheChanges)
{
    if (runningUnderWine())
        GTEST_SKIP() << "Wine 8 makes a Unix link, which Windows' file calls do not see as a link";
    const auto synced = settings.file("synced");
    ASSERT_TRUE(synced.createDirectory());
    // Neither target exists yet, so the first save must create it through the link and the later
    // ones replace it. One link is relative and the other absolute.
    ASSERT_TRUE(makeLink("synced/UserPresets.xml", presetFile()));
    const auto favourites = settings.file("Favorites.xml");
    ASSERT_TRUE(makeLink(synced.getChildFile("Favorites.xml").getFullPathName(), favourites));
    reopen();

    ASSERT_TRUE(store().savePreset("First"));
    ASSERT_TRUE(store().savePreset("Second"));
    ASSERT_TRUE(store().deletePreset("First"));
    FavoritesStore marks;
    ASSERT_TRUE(marks.toggleFavorite("Simple Saw"));
    ASSERT_TRUE(marks.toggleFavorite("Glass Keys"));

    EXPECT_TRUE(isLink(presetFile()));
    EXPECT_TRUE(isLink(favourites));
    EXPECT_EQ(presetNamesIn(bytesOf(synced.getChildFile("UserPresets.xml"))), juce::StringArray{"Second"});
    // The extra parentheses keep the preprocessor from taking the comma inside the braces as the
    // end of a macro argument.
    EXPECT_EQ(presetNamesIn(bytesOf(synced.getChildFile("Favorites.xml"))),
              (juce::StringArray{"Simple Saw", "Glass Keys"}));
    reopen();
    EXPECT_EQ(store().getPresetNames(), juce::StringArray{"Second"});
}

TEST_F(UserFiles, readOnlyFilesAreLeftAsTheyAre)
{
    ASSERT_TRUE(store().savePreset("Kept"));
    const auto favourites = settings.file("Favorites.xml");
    // The temporary store writes the mark to disk at once, so there is a favourites file to make
    // read-only.
    ASSERT_TRUE(FavoritesStore().toggleFavorite("Kept"));
    for (const auto& f : {presetFile(), favourites})
        ASSERT_TRUE(setReadOnly(f, true));
    const auto presetsBefore = bytesOf(presetFile());
    const auto favouritesBefore = bytesOf(favourites);

    EXPECT_FALSE(store().savePreset("New"));
    // The delete is refused as well, although it asks for the preset and not for the file to be
    // removed.
    EXPECT_FALSE(store().deletePreset("Kept"));
    FavoritesStore marks;
    EXPECT_FALSE(marks.toggleFavorite("Other"));

    EXPECT_EQ(bytesOf(presetFile()), presetsBefore);
    EXPECT_EQ(bytesOf(favourites), favouritesBefore);
    EXPECT_TRUE(isReadOnly(presetFile()));
    EXPECT_TRUE(isReadOnly(favourites));
    // Being refused a write is not the same as finding a damaged file, so no copy is made.
    EXPECT_FALSE(backupFile().exists());
}

TEST_F(UserFiles, aFolderInPlaceOfTheFileFailsAtOnce)
{
    ASSERT_TRUE(presetFile().createDirectory());
    // With something inside, the folder cannot be removed as an empty one, and the check at the
    // end can show that its content survived.
    ASSERT_TRUE(presetFile().getChildFile("inside").replaceWithText("x"));
    reopen();
    EXPECT_TRUE(store().getPresetNames().isEmpty());

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(store().savePreset("New"));
    // Tries again to write the "New" that the failed save left in the store.
    EXPECT_FALSE(store().saveToFile());
    // No retries: a folder will not turn into a file while we wait. Either save
    // waiting out the lock once would take longer than this.
    EXPECT_LT(std::chrono::steady_clock::now() - start,
              std::chrono::milliseconds(platform::settingsLockTimeoutMs()));
    EXPECT_EQ(store().getPresetNames(), juce::StringArray{"New"});
    EXPECT_TRUE(presetFile().getChildFile("inside").existsAsFile());
    EXPECT_FALSE(backupFile().exists());
}

TEST_F(UserFiles, aSaveThatCannotGetTheLockFailsAndKeepsTheChange)
{
    ASSERT_TRUE(store().savePreset("Before"));
    ASSERT_TRUE(FavoritesStore().toggleFavorite("Before"));
    const auto presetsBefore = bytesOf(presetFile());
    const auto favouritesBefore = bytesOf(settings.file("Favorites.xml"));
    // Shortens the lock wait for one scope, so the three blocked changes do not each take the
    // usual time.
    struct ShortWait
    {
        // The initialiser runs before the constructor body, so usual holds the value from before
        // the change to 50.
        const int usual = platform::settingsLockTimeoutMs();
        ShortWait() { platform::setSettingsLockTimeoutMs(50); }
        ~ShortWait() { platform::setSettingsLockTimeoutMs(usual); }
    };
    {
        const ShortWait shortWait;
        // Another instance in the middle of a long save.
        const platform::FileLock presetsHeld(platform::lockFileFor(presetFile()), 0);
        // A timeout of 0 means no waiting: nobody else holds the lock yet. Both locks are declared
        // after shortWait, so they are released before the usual wait returns.
        const platform::FileLock favouritesHeld(platform::lockFileFor(settings.file("Favorites.xml")), 0);
        ASSERT_TRUE(presetsHeld.isLocked() && favouritesHeld.isLocked());

        EXPECT_FALSE(store().savePreset("During"));
        EXPECT_FALSE(store().deletePreset("Before"));
        EXPECT_FALSE(FavoritesStore().toggleFavorite("During"));
        EXPECT_EQ(bytesOf(presetFile()), presetsBefore);
        EXPECT_EQ(bytesOf(settings.file("Favorites.xml")), favouritesBefore);
        // Both failed changes are kept in the store: "During" was added and "Before" removed,
        // while the file still has the old state.
        EXPECT_EQ(store().getPresetNames(), juce::StringArray{"During"});
    }
    // The block has ended and released the locks, so one save now writes both pending changes.
    EXPECT_TRUE(store().saveToFile());
    EXPECT_EQ(presetNamesIn(bytesOf(presetFile())), juce::StringArray{"During"});
}
