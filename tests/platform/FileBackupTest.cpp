/*
 * Checks how a damaged settings file is preserved, either copied by platform::backUpFile() or
 * renamed by platform::moveAsideToBackup(), under numbered backup names. The tests that touch the
 * disk work in a ScopedSettingsFolder: they put exact bytes in place, call the platform function,
 * then compare bytes, backup names and leftover files. A copy leaves the original where it is and
 * reuses an earlier backup with the same bytes, while a move frees the original name. Both must
 * pass over names already taken, also when a step fails or several threads compete.
 */
#include "FileFaultSupport.h"
#include "FileSystemSupport.h"
#include "HangBound.h"
#include "HostileSettingsFiles.h"
#include "StartTogether.h"
#include "StateTestSupport.h"
#include "TestEnvironment.h"

#include "platform/FileBackup.h"
#include "platform/SafeFile.h"

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace testing_support;

namespace
{
void put(const juce::File& file, const std::string& bytes)
{
    // A failed assertion here leaves put() but not the test that called it, which goes on with the
    // failure recorded.
    ASSERT_TRUE(platform::writeFileVerified(file, bytes)) << file.getFullPathName();
}

juce::StringArray backupsIn(const juce::File& folder)
{
    // Folders are listed too, so anything that sits under a backup name is counted, and not just
    // regular files. The sort makes the list independent of the order in which the disk returns
    // names.
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFilesAndDirectories, false, "*.bak",
                                               juce::File::FollowSymlinks::no))
        names.add(f.getFileName());
    names.sort(true);
    return names;
}

// Damaged files as they come: binary, with zero bytes, CR LF, and over several read chunks.
std::vector<std::string> distinctContents()
{
    // The lengths are given because a string built from a bare literal ends at its first zero
    // byte: the three zeros would become an empty string, the same as the fourth entry. The
    // entries must differ from one another, since the tests expect a new backup for each.
    std::vector<std::string> contents{std::string("<UserPresets><Pre", 17), std::string("\0\0\0", 3),
                                      std::string("\xff\xfe<\0X\0\r\n", 8), std::string()};
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    juce::Random random(22);
    std::string large(150 * 1024, ' ');
    for (auto& c : large)
        c = static_cast<char>(random.nextInt(256));
    // The large content stays last: the test of failing steps takes it with back().
    contents.push_back(large);
    return contents;
}
} // namespace

TEST(FileBackup, theFirstBackupIsDotBakAndLaterOnesAreNumberedBesideIt)
{
    // An absolute folder of this system's own kind (a drive on Windows).
    const auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("settings");
    const auto file = folder.getChildFile("UserPresets.xml");
    // Just paths are compared here; nothing is created, and the folder need not exist.
    EXPECT_EQ(platform::backupFileFor(file, 1), folder.getChildFile("UserPresets.xml.bak"));
    EXPECT_EQ(platform::backupFileFor(file, 2), folder.getChildFile("UserPresets.xml.2.bak"));
    EXPECT_EQ(platform::backupFileFor(file, 12), folder.getChildFile("UserPresets.xml.12.bak"));
}

TEST(FileBackup, eachDistinctContentKeepsACopyOfItsOwnAndNoBackupIsReplaced)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("UserPresets.xml");
    const std::string older = "a backup from an earlier damage";
    // This backup holds number 1 from the start, so the contents below begin at number 2.
    put(settings.file("UserPresets.xml.bak"), older);

    const auto contents = distinctContents();
    for (std::size_t i = 0; i < contents.size(); ++i)
    {
        SCOPED_TRACE(i);
        put(file, contents[i]);
        // Content 0 goes to number 2 and content 4 to number 6, as the loop adds one backup per
        // content.
        const auto expected = platform::backupFileFor(file, static_cast<int>(i) + 2);
        EXPECT_EQ(platform::backUpFile(file), expected);
        // Compared inside EXPECT_TRUE so that a mismatch does not print 150 KB of binary data.
        EXPECT_TRUE(bytesOnDisk(expected) == contents[i]);
        EXPECT_TRUE(bytesOnDisk(file) == contents[i]);
        // Read again (by another instance): the copy made is the one kept.
        EXPECT_EQ(platform::backUpFile(file), expected);
        // The count comes after the second call, so it also shows that the repeat added nothing:
        // for content 0 there are two backups, the older one and the new copy.
        EXPECT_EQ(backupsIn(settings.folder).size(), static_cast<int>(i) + 2);
    }
    // An earlier content seen again finds its copy.
    put(file, contents[1]);
    // Content 1 was copied second, to number 3. The search must therefore look through all the
    // backups, as the newest one, number 6, holds other bytes.
    EXPECT_EQ(platform::backUpFile(file), platform::backupFileFor(file, 3));

    EXPECT_EQ(bytesOnDisk(settings.file("UserPresets.xml.bak")), older);
    for (std::size_t i = 0; i < contents.size(); ++i)
        EXPECT_TRUE(bytesOnDisk(platform::backupFileFor(file, static_cast<int>(i) + 2)) == contents[i]) << i;
    // Apart from the settings file itself, the folder may hold just the backups; a temporary file
    // left by a copy would make the first count larger.
    EXPECT_EQ(strayFiles(settings.folder, juce::StringArray{"UserPresets.xml"}).size(),
              backupsIn(settings.folder).size());
}

TEST(FileBackup, namesTakenByAnythingAreSkippedAndLeftAsTheyAre)
{
    if (runningUnderWine())
        GTEST_SKIP() << "Wine 8 makes a Unix link, which Windows' file calls do not see as a link";
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Favorites.xml");
    put(file, "<Favorites><Pre");
    const auto first = platform::backupFileFor(file, 1);
    // Creating a file inside makes the first backup name a folder, and one that is not empty.
    ASSERT_TRUE(first.getChildFile("inside").create());
    // A link to the file itself holds its bytes, but is no copy of them.
    ASSERT_TRUE(makeLink("Favorites.xml", platform::backupFileFor(file, 2)));
    // This link leads nowhere, so a check that follows links would find nothing there and take the
    // name for free.
    ASSERT_TRUE(makeLink("nowhere", platform::backupFileFor(file, 3)));
    // Both texts are 15 bytes long and differ in the last one, so comparing sizes alone would
    // wrongly accept this as the copy.
    put(platform::backupFileFor(file, 4), "<Favorites><Pra"); // same size, other bytes

    EXPECT_EQ(platform::backUpFile(file), platform::backupFileFor(file, 5));
    EXPECT_EQ(bytesOnDisk(platform::backupFileFor(file, 5)), "<Favorites><Pre");
    EXPECT_TRUE(first.getChildFile("inside").existsAsFile());
    EXPECT_TRUE(isLink(platform::backupFileFor(file, 2)));
    EXPECT_TRUE(isLink(platform::backupFileFor(file, 3)));
    EXPECT_EQ(bytesOnDisk(platform::backupFileFor(file, 4)), "<Favorites><Pra");
}

TEST(FileBackup, withNothingToCopyNoBackupIsMade)
{
    const ScopedSettingsFolder settings;
    // The result is empty for a missing file and, below, for a folder under the file's name.
    EXPECT_FALSE(platform::backUpFile(settings.file("missing.xml")));
    ASSERT_TRUE(settings.file("folder.xml").createDirectory());
    EXPECT_FALSE(platform::backUpFile(settings.file("folder.xml")));
    EXPECT_TRUE(backupsIn(settings.folder).isEmpty());
}

TEST(FileBackup, backingUpFromManyThreadsAtOnceNeverReplacesABackup)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("UserPresets.xml");
    const std::string damaged = "<UserPresets><Preset name=\"x\"><PARAMS><PA";
    const std::string older = "older";
    constexpr int threads = 8;
    for (int round = 0; round < 10; ++round)
    {
        // A copy left from the round before would be found and reused, and the threads would no
        // longer compete to make one.
        for (const auto& name : backupsIn(settings.folder))
            settings.file(name).deleteFile();
        // With number 1 taken by other bytes, the threads all start out competing for number 2.
        put(settings.file("UserPresets.xml.bak"), older);
        put(file, damaged);

        // Each thread writes a slot of its own, so the results need no lock; they are read once
        // startTogether() has returned.
        std::vector<std::optional<juce::File>> results(threads);
        startTogether(threads,
                      [&](int i) { results[static_cast<std::size_t>(i)] = platform::backUpFile(file); });

        for (const auto& result : results)
        {
            // Threads may share one copy or end with several. What counts is that each gets a
            // file, and that the file holds the whole content.
            ASSERT_TRUE(result.has_value()) << "round " << round;
            EXPECT_EQ(bytesOnDisk(*result), damaged) << "round " << round;
        }
        EXPECT_EQ(bytesOnDisk(settings.file("UserPresets.xml.bak")), older) << "round " << round;
        for (const auto& name : backupsIn(settings.folder))
            EXPECT_EQ(bytesOnDisk(settings.file(name)), name == "UserPresets.xml.bak" ? older : damaged)
                << name;
        // With the backups set aside, the source must be the one name left, so no thread may leave
        // a temporary file behind.
        EXPECT_EQ(strayFiles(settings.folder, backupsIn(settings.folder)),
                  juce::StringArray{"UserPresets.xml"});
    }
}

TEST(FileBackup, everyFailingStepLeavesTheFileAndTheBackupsAsTheyWere)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("UserPresets.xml");
    // The large content is read in several chunks, which gives more steps that can fail than a
    // short file would.
    const auto damaged = distinctContents().back();
    put(file, damaged);
    // Of another size: a backup that cannot be read is passed over like any
    // other, so a failing read there would still end in a copy.
    const std::string older = "older";
    put(settings.file("UserPresets.xml.bak"), older);

    // The first function tells whether a backup was made; the second checks the folder after a
    // step has failed.
    const int steps = forEveryFailingStep(
        [&] { return platform::backUpFile(file).has_value(); },
        [&](int step)
        {
            EXPECT_TRUE(bytesOnDisk(file) == damaged) << "step " << step;
            EXPECT_TRUE(bytesOnDisk(settings.file("UserPresets.xml.bak")) == older) << "step " << step;
            // Number 2 is where the copy would go, so an incomplete file must not stay there under
            // a backup's name.
            EXPECT_FALSE(settings.file("UserPresets.xml.2.bak").exists()) << "step " << step;
            EXPECT_EQ(strayFiles(settings.folder, {"UserPresets.xml", "UserPresets.xml.bak"}),
                      juce::StringArray())
                << "step " << step;
        });
    // The lower bound guards the test itself: were hardly any steps made to fail, the checks above
    // would prove little.
    EXPECT_GE(steps, 12); // reading the file, then the verified copy
    // The last attempt, with no failing step left, must make the complete copy.
    EXPECT_TRUE(bytesOnDisk(settings.file("UserPresets.xml.2.bak")) == damaged);
}

// Whatever a settings file may be instead of a good one is moved as it is, never
// opened (a pipe would block, a device never end) and never copied: the name
// itself goes, a link and not what it leads to.
TEST(FileBackup, movingAsideTakesTheNameItselfToTheFirstFreeBackupName)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("app.settings");
    const auto elsewhere = settings.file("elsewhere");
    const auto first = platform::backupFileFor(file, 1);
    const auto second = platform::backupFileFor(file, 2);
    const std::string older = "a backup from an earlier damage";
    const std::string valid = "<PROPERTIES><VALUE name=\"a\" val=\"1\"/></PROPERTIES>";
    for (const auto& c : settingsFileCases(valid))
    {
        SCOPED_TRACE(c.what);
        // Number 1 is occupied in each case, so the move has to choose number 2.
        put(first, older);
        c.make(file, elsewhere);
        // The same identity under the new name later shows that the object itself was renamed,
        // where equal bytes could also come from a copy.
        const auto before = identityOf(file);
        std::string elsewhereBefore;
        // The result is not looked at, since the two reads are compared just with each other: what
        // a link leads to must be the same before and after the move.
        platform::readWholeFile(elsewhere, elsewhereBefore);

        std::optional<juce::File> moved;
        finishesWithin(std::chrono::seconds(30), std::string("moving aside ") + c.what,
                       [&] { moved = platform::moveAsideToBackup(file); });
        EXPECT_EQ(moved, second);
        EXPECT_FALSE(isTaken(file));
        EXPECT_EQ(identityOf(second), before);
        EXPECT_EQ(bytesOnDisk(first), older);
        std::string elsewhereAfter;
        platform::readWholeFile(elsewhere, elsewhereAfter);
        EXPECT_TRUE(elsewhereAfter == elsewhereBefore);

        // The names are freed for the next case, which would otherwise find number 2 taken and
        // move to number 3.
        removeSettingsFileCase(file, elsewhere);
        removeName(first);
        removeName(second);
    }
}

TEST(FileBackup, aMoveAsideThatCannotHappenLeavesTheFileWhereItWas)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("app.settings");
    EXPECT_FALSE(platform::moveAsideToBackup(file)) << "nothing there";
    EXPECT_TRUE(backupsIn(settings.folder).isEmpty());

    put(file, "<PROPERTIES><VAL");
    // The first step that can fail is the rename itself, so the move has nothing to undo when it
    // fails.
    platform::faults::failStep(1);
    EXPECT_FALSE(platform::moveAsideToBackup(file)) << "the rename failed";
    // Without this check the move could have failed for another reason and the test would still
    // pass.
    EXPECT_TRUE(platform::faults::fired());
    // Disarmed before the folder is filled below, so that put() works normally.
    platform::faults::disarm();
    EXPECT_EQ(bytesOnDisk(file), "<PROPERTIES><VAL");
    EXPECT_TRUE(backupsIn(settings.folder).isEmpty());

    // Each backup holds its own number as text, so one that was overwritten would show. The two
    // ends of the range are checked afterwards.
    for (int number = 1; number <= platform::maxBackupsPerFile; ++number)
        put(platform::backupFileFor(file, number), std::to_string(number));
    EXPECT_FALSE(platform::moveAsideToBackup(file)) << "every backup name taken";
    EXPECT_EQ(bytesOnDisk(file), "<PROPERTIES><VAL");
    EXPECT_EQ(bytesOnDisk(platform::backupFileFor(file, 1)), "1");
    EXPECT_EQ(bytesOnDisk(platform::backupFileFor(file, platform::maxBackupsPerFile)),
              std::to_string(platform::maxBackupsPerFile));
}

// Several instances starting at once, each finding a damaged file (one that
// another has just put there) and moving it aside: every file ends under a
// backup name of its own, none replaced by another.
TEST(FileBackup, movingAsideFromManyThreadsAtOnceKeepsEveryFile)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("app.settings");
    constexpr int threads = 8;
    // Eight threads with 25 rounds make 200 files, and each needs a backup name.
    // platform::maxBackupsPerFile must be at least 200, or the moves would fail and the loop below
    // would never end.
    constexpr int rounds = 25;
    startTogether(threads,
                  [&](int i)
                  {
                      for (int round = 0; round < rounds; ++round)
                      {
                          // Thread and round make the content unique, so a lost file can be told
                          // from one kept twice.
                          const auto content =
                              "thread " + std::to_string(i) + " round " + std::to_string(round);
                          // Creation succeeds when the name is free. Otherwise the file in the
                          // way, often another thread's, is moved aside and creation is tried
                          // again.
                          while (platform::createFileVerified(file, content.data(), content.size()) !=
                                 platform::CreateResult::created)
                              platform::moveAsideToBackup(file);
                          // By now the file may be another thread's or already gone, so the result
                          // is not checked.
                          platform::moveAsideToBackup(file);
                      }
                  });
    // Takes along a file that may still be in place once the threads are done; with none there, it
    // does nothing.
    platform::moveAsideToBackup(file);

    EXPECT_FALSE(isTaken(file));
    // A multiset keeps duplicates, so a file that ended under two backup names would show; a set
    // would hide it.
    std::multiset<std::string> kept;
    for (const auto& name : backupsIn(settings.folder))
        kept.insert(bytesOnDisk(settings.file(name)));
    std::multiset<std::string> made;
    for (int i = 0; i < threads; ++i)
        for (int round = 0; round < rounds; ++round)
            made.insert("thread " + std::to_string(i) + " round " + std::to_string(round));
    // The two counts are printed instead of 200 texts. Equal counts with a failure mean that one
    // content is missing and another is there twice or damaged.
    EXPECT_TRUE(kept == made) << kept.size() << " kept of " << made.size();
    // Neither the settings file nor a temporary file may remain beside the backups.
    EXPECT_EQ(strayFiles(settings.folder, backupsIn(settings.folder)), juce::StringArray());
}
