/*
 * Runs FavoritesStore against real files in a settings folder made for each test and checks the
 * file as well as the list in memory. A toggle starts from the file's current content, changes one
 * name and writes the list back; its result tells whether the write succeeded, not whether the
 * name is now a favourite. The remaining tests deal with files that cannot be read or written,
 * where the old bytes have to survive in place or in a backup.
 */
#include "FileFaultSupport.h"
#include "HangBound.h"
#include "HostileSettingsFiles.h"
#include "StateTestSupport.h"

#include "platform/FileBackup.h"
#include "platform/SafeFile.h"
#include "presets/FavoritesStore.h"

#include <string>
#include <vector>

using namespace testing_support;

namespace
{
// Parses the file without the store, so it also shows duplicates that the store would hide. A
// missing or malformed file gives an empty list, just like a file without names.
juce::StringArray namesOnDisk(const juce::File& file)
{
    juce::StringArray names;
    if (const auto xml = juce::parseXML(file))
        for (const auto* child : xml->getChildIterator())
            names.add(child->getStringAttribute("name"));
    return names;
}

juce::StringArray backupsIn(const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*.bak"))
        names.add(f.getFileName());
    return names;
}

struct Damaged
{
    juce::String what;
    std::string bytes;
};

// A small favourites file as the store writes it, damaged in the ways files get
// damaged: cut short anywhere, a zero byte in it, garbage, another root, too deep.
std::vector<Damaged> damagedVariantsOf(const std::string& good, const juce::StringArray& names)
{
    std::vector<Damaged> variants;
    // Starts with the empty file and ends one byte short of the whole. A cut that removes only
    // white space behind the closing tag leaves complete XML, so not every variant has to be
    // unreadable.
    for (std::size_t length = 0; length < good.size(); ++length)
        variants.push_back({"cut at " + juce::String(length), good.substr(0, length)});
    for (std::size_t at = 0; at < good.size(); at += 5)
    {
        auto bytes = good;
        bytes[at] = '\0';
        variants.push_back({"zero byte at " + juce::String(at), bytes});
    }
    juce::Random random(6);
    std::string noise(300, ' ');
    for (auto& c : noise)
        c = static_cast<char>(random.nextInt(256));
    variants.push_back({"random bytes", noise});
    variants.push_back({"plain text", "my favourites: " + names.joinIntoString(", ").toStdString()});
    juce::String otherRoot("<UserPresets>");
    for (const auto& name : names)
        otherRoot << "<Preset name=\"" << name
                  << "\"><PARAMS><PARAM id=\"cutoff\" value=\"1\"/></PARAMS></Preset>";
    variants.push_back({"another root", (otherRoot + "</UserPresets>").toStdString()});
    variants.push_back({"trailing markup", good + "<Preset name=\"Late\"/>"});
    // Drops the closing tag and opens 100000 elements without closing one. A parser that recurses
    // once per level could exhaust its stack here instead of reporting an error.
    std::string deep = good.substr(0, good.find("</Favorites>"));
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    variants.push_back({"nested 100000 deep", deep});
    return variants;
}
} // namespace

TEST(Favorites, defaultFileLivesInTheSettingsFolder)
{
    const ScopedSettingsFolder settings;
    FavoritesStore store;
    EXPECT_EQ(store.getFile(), settings.file("Favorites.xml"));
    EXPECT_TRUE(store.getNames().isEmpty());
    EXPECT_FALSE(store.getFile().exists());
    EXPECT_TRUE(store.toggleFavorite("Simple Saw"));
    EXPECT_EQ(namesOnDisk(settings.file("Favorites.xml")), juce::StringArray{"Simple Saw"});
}

TEST(Favorites, fileContentsLoadAsAListWithoutDuplicates)
{
    const ScopedSettingsFolder settings;
    struct Case
    {
        const char* content;
        juce::StringArray names;
    };
    // Names are case-sensitive and keep the place of their first appearance, whereas the tag
    // Preset matches in any case and the root's name is ignored. A missing name attribute reads as
    // an empty name, so the first two entries of the fourth case collapse into one. The unclosed
    // root yields nothing, not the A before the error.
    const Case cases[] = {
        {R"(<Favorites><Preset name="A"/><Preset name="B"/></Favorites>)", {"A", "B"}},
        {R"(<Favorites><Preset name="A"/><Preset name="B"/><Preset name="A"/></Favorites>)", {"A", "B"}},
        {R"(<Favorites><Preset name="a"/><Preset name="A"/></Favorites>)", {"a", "A"}},
        {R"(<Favorites><Preset/><Preset name=""/><Preset name="X"/></Favorites>)", {"", "X"}},
        {R"(<Anything><PRESET name="Up"/><Other name="No"/><preset name="Low"/></Anything>)", {"Up", "Low"}},
        {R"(<Favorites><Preset name="A"/>)", {}},
        {"garbage", {}},
        {"", {}},
    };
    for (const auto& c : cases)
    {
        const auto file = settings.file("Favorites.xml");
        ASSERT_TRUE(file.replaceWithText(c.content));
        const FavoritesStore store;
        EXPECT_EQ(store.getNames(), c.names) << c.content;
        for (const auto& name : c.names)
            EXPECT_TRUE(store.isFavorite(name)) << name;
        EXPECT_FALSE(store.isFavorite("Not There"));
    }
}

TEST(Favorites, togglingKeepsUnknownNamesAndWritesEachNameOnce)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Favorites.xml");
    ASSERT_TRUE(file.replaceWithText(
        R"(<Favorites><Preset name="Gone From Bank"/><Preset name="A"/><Preset name="A"/></Favorites>)"));
    FavoritesStore store(file.getFullPathName());

    // The list goes from Gone From Bank, A, A to Gone From Bank, A, B: the new name is appended,
    // and the double A disappears with the first write.
    EXPECT_TRUE(store.toggleFavorite("B"));
    EXPECT_EQ(namesOnDisk(file), (juce::StringArray{"Gone From Bank", "A", "B"}));
    EXPECT_TRUE(store.isFavorite("B"));

    EXPECT_TRUE(store.toggleFavorite("B"));
    EXPECT_EQ(namesOnDisk(file), (juce::StringArray{"Gone From Bank", "A"}));
    EXPECT_FALSE(store.isFavorite("B"));

    EXPECT_TRUE(store.toggleFavorite("A"));
    EXPECT_EQ(namesOnDisk(file), juce::StringArray{"Gone From Bank"});

    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_TRUE(text.contains("\r\n<Favorites>\r\n  <Preset name=\"Gone From Bank\"/>\r\n"));
}

TEST(Favorites, togglesOfTwoOpenEditorsAreBothKept)
{
    const ScopedSettingsFolder settings;
    FavoritesStore first;
    FavoritesStore second;
    first.toggleFavorite("A");
    // This store was built before the file existed and does not know of A. Writing only its own
    // list would lose A, so the toggle has to start from what is on disk.
    second.toggleFavorite("B");
    first.toggleFavorite("C");
    EXPECT_EQ(namesOnDisk(settings.file("Favorites.xml")), (juce::StringArray{"A", "B", "C"}));
    // C was written after this store's last toggle, so it has to read the file again to see it.
    second.reload();
    EXPECT_EQ(second.getNames(), (juce::StringArray{"A", "B", "C"}));
}

TEST(Favorites, failedWriteKeepsTheChangeInMemory)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Favorites.xml");
    ASSERT_TRUE(file.createDirectory()); // a folder where the file should be
    // A folder with something in it cannot be removed as easily as an empty one, so nothing can
    // take its place and the write fails.
    ASSERT_TRUE(file.getChildFile("x").replaceWithText("x"));
    FavoritesStore store;
    EXPECT_FALSE(store.save());
    EXPECT_FALSE(store.toggleFavorite("A"));
    EXPECT_TRUE(store.isFavorite("A"));
}

TEST(Favorites, everyFailingStepOfAToggleKeepsTheFile)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Favorites.xml");
    FavoritesStore store;
    ASSERT_TRUE(store.toggleFavorite("A"));
    ASSERT_TRUE(store.toggleFavorite("B"));
    const auto before = file.loadFileAsString();

    // Runs the toggle with another step failing each time and calls the check after each failure.
    // The last run goes through, which is how C reaches the file below.
    const int steps = forEveryFailingStep(
        [&] { return store.toggleFavorite("C"); },
        [&](int step)
        {
            EXPECT_EQ(file.loadFileAsString(), before) << "step " << step;
            EXPECT_EQ(strayFiles(settings.folder, {"Favorites.xml", "Favorites.xml.lock"}),
                      juce::StringArray())
                << "step " << step;
            // The next attempt toggles again from the file's content.
            store.reload();
        });
    EXPECT_GE(steps, 10); // the read, then every checked step of the write
    EXPECT_EQ(namesOnDisk(file), (juce::StringArray{"A", "B", "C"}));

    // An unreadable file stays until its backup is complete.
    const std::string damaged = "<Favorites><Preset name=\"A\"/><Preset name=\"B";
    ASSERT_TRUE(platform::writeFileVerified(file, damaged));
    const auto backup = platform::backupFileFor(file, 1);
    const int stepsWithBackup = forEveryFailingStep(
        [&] { return store.toggleFavorite("C"); },
        [&](int step)
        {
            EXPECT_EQ(bytesOnDisk(file), damaged) << "step " << step;
            // After a failure the backup is either absent or holds every byte, so a half-written
            // one can never pass for the real thing.
            EXPECT_TRUE(!backup.exists() || bytesOnDisk(backup) == damaged) << "step " << step;
            EXPECT_EQ(
                strayFiles(settings.folder, {"Favorites.xml", "Favorites.xml.lock", "Favorites.xml.bak"}),
                juce::StringArray())
                << "step " << step;
        });
    EXPECT_GE(stepsWithBackup, 16);
    EXPECT_EQ(bytesOnDisk(backup), damaged);
    // A is not rescued from the readable part: the new list starts empty, and the damaged bytes
    // remain in the backup.
    EXPECT_EQ(namesOnDisk(file), juce::StringArray{"C"});
}

TEST(Favorites, aToggleOverADamagedFileKeepsEveryNameOrABackupOfTheFile)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Favorites.xml");
    const juce::StringArray earlier{"Simple Saw", "Glass Keys", "Warm & <Wide> Pad"};
    // A new store for each name, so the list builds up through the file alone. The third name
    // contains characters that XML must escape.
    for (const auto& name : earlier)
        ASSERT_TRUE(FavoritesStore().toggleFavorite(name));
    const auto good = bytesOnDisk(file);
    ASSERT_TRUE(backupsIn(settings.folder).isEmpty()) << "a file of our own needs no backup";

    auto everyName = earlier;
    everyName.add("New");
    for (const auto& damaged : damagedVariantsOf(good, earlier))
    {
        SCOPED_TRACE(damaged.what);
        // Without this, a backup left by the previous variant would occupy the first backup name,
        // which is the one looked at below.
        for (const auto& name : backupsIn(settings.folder))
            ASSERT_TRUE(settings.file(name).deleteFile());
        ASSERT_TRUE(platform::writeFileVerified(file, damaged.bytes));

        FavoritesStore store;
        EXPECT_TRUE(store.toggleFavorite("New"));
        const auto after = namesOnDisk(file);
        // Variants that can still be read completely just gain New at the end and need no backup.
        // For the others, the backup must match the damaged file byte for byte.
        const bool keptWhole = after == everyName;
        const bool backedUp = bytesOnDisk(platform::backupFileFor(file, 1)) == damaged.bytes;
        EXPECT_TRUE(keptWhole || backedUp) << "lost: the file holds " << after.joinIntoString("|");
        // Never a list read in part: the whole list, or a fresh one.
        EXPECT_TRUE(keptWhole || after == juce::StringArray{"New"}) << after.joinIntoString("|");
    }
}

TEST(Favorites, aMissingFileOrOneOfOurOwnGetsNoBackup)
{
    const ScopedSettingsFolder settings;
    FavoritesStore store;
    ASSERT_TRUE(store.toggleFavorite("A"));
    ASSERT_TRUE(store.toggleFavorite("B"));
    ASSERT_TRUE(store.toggleFavorite("A"));
    EXPECT_EQ(namesOnDisk(store.getFile()), juce::StringArray{"B"});
    EXPECT_TRUE(backupsIn(settings.folder).isEmpty());
}

// "Favorites.xml" as anything but a small, regular, well-formed file: each is
// read promptly as an empty list.
TEST(Favorites, anUnreadableFileReadsAsEmptyAndNeverBlocks)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Favorites.xml");
    const auto elsewhere = settings.file("elsewhere.xml");
    const auto cases = settingsFileCases("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Favorites>\r\n  "
                                         "<Preset name=\"Init\"/>\r\n</Favorites>\r\n");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make(file, elsewhere);
        // Differs from both expected results, so a read that never delivers a list cannot pass as
        // an empty one.
        juce::StringArray names{"not read"};
        // The store is built inside the timed call because its constructor is what reads the file.
        finishesWithin(std::chrono::seconds(30), std::string("reading Favorites.xml as ") + c.what,
                       [&] { names = FavoritesStore(file.getFullPathName()).getNames(); });
        // Cases marked readable must still give Init, so a store that rejected everything would
        // not pass.
        EXPECT_EQ(names, c.readable ? juce::StringArray{"Init"} : juce::StringArray());
        removeSettingsFileCase(file, elsewhere);
    }
}
