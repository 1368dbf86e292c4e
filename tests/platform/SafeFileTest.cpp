/*
 * Runs the checked whole-file write, create and read of platform/SafeFile.h against real files,
 * links and folders. Each test works in its own ScopedSettingsFolder: it puts a known state on
 * disk, makes the call, then compares the result, the bytes on disk and, in many cases, the names
 * strayFiles reports beyond the allowed ones. Two rules are told apart: writeFileVerified follows
 * links and replaces old content, while createFileVerified succeeds only when nothing holds the
 * name. contentOf reads through platform::readWholeFile, so the write tests depend on reading as
 * well.
 */
#include "FileFaultSupport.h"
#include "FileSystemSupport.h"
#include "StartTogether.h"
#include "StateTestSupport.h"
#include "TestEnvironment.h"

#include "platform/SafeFile.h"

#include <algorithm>
#include <atomic>
#include <string>
#if !JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <thread>
#include <vector>

using namespace testing_support;

namespace
{
// Uses EXPECT_EQ because the ASSERT macros return without a value, which a function returning a
// string cannot do. After a failed read the caller still gets whatever text holds.
std::string contentOf(const juce::File& file)
{
    std::string text;
    EXPECT_EQ(platform::readWholeFile(file, text), platform::ReadResult::ok) << file.getFullPathName();
    return text;
}

// The target is text rather than a File, so a test can give a relative path or one that leads
// nowhere. The function returns void because ASSERT_TRUE needs that.
void link(const juce::String& target, const juce::File& at)
{
    ASSERT_TRUE(makeLink(target, at)) << at.getFullPathName();
}

// Bytes that differ along their whole length, over several write chunks.
std::string payload(std::size_t size, char seed)
{
    std::string text(size, ' ');
    // With seed 1 the text starts b, i, p, w, d: 1, 8, 15 and 22, then 29 % 26 = 3. As 7 and 26
    // share no factor, the pattern repeats only after 26 bytes, and two seeds less than 26 apart
    // differ at every position.
    for (std::size_t i = 0; i < size; ++i)
        text[i] = static_cast<char>('a' + (static_cast<std::size_t>(seed) + i * 7) % 26);
    return text;
}
} // namespace

TEST(SafeFile, writesThroughLinksToTheirTargetAndKeepsTheLinks)
{
    if (runningUnderWine())
        GTEST_SKIP() << "Wine 8 makes a Unix link, which Windows' file calls do not see as a link";
    const ScopedSettingsFolder settings;
    const auto synced = settings.file("synced");
    ASSERT_TRUE(synced.createDirectory());
    const auto target = synced.getChildFile("Presets.xml");
    const auto file = settings.file("Presets.xml");
    const auto hop = settings.file("hop.xml");

    struct Case
    {
        const char* what;
        std::function<void()> arrange;
    };
    // A relative target counts from the folder that holds the link, so "synced/Presets.xml" works
    // because the link lies beside synced. The last case mixes both kinds: file leads to hop.xml
    // by a relative link, and that leads to the target by an absolute one.
    const Case cases[] = {
        {"absolute link", [&] { link(target.getFullPathName(), file); }},
        {"relative link", [&] { link("synced/Presets.xml", file); }},
        {"link to a link",
         [&]
         {
             link(target.getFullPathName(), hop);
             link("hop.xml", file);
         }},
    };
    for (const auto& c : cases)
    {
        // unlink takes away the link itself, never what it points at. Both names must be free
        // before arrange runs, since a link cannot be made over an existing name.
        SCOPED_TRACE(c.what);
        ::unlink(file.getFullPathName().toRawUTF8());
        ::unlink(hop.getFullPathName().toRawUTF8());
        ASSERT_TRUE(target.replaceWithText("old"));
        c.arrange();

        ASSERT_TRUE(platform::writeFileVerified(file, std::string("new")));
        // A write that put its new file in place of the link would fail here and leave "old" in
        // the target.
        EXPECT_TRUE(isLink(file));
        EXPECT_EQ(contentOf(target), "new");
        EXPECT_EQ(platform::resolveLinks(file), target);
        // Strays are looked for in the target's folder, not in the folder of the link.
        EXPECT_EQ(strayFiles(synced, {"Presets.xml"}), juce::StringArray());
    }

    // A link whose target does not exist yet creates the target.
    ::unlink(file.getFullPathName().toRawUTF8());
    ASSERT_TRUE(target.deleteFile());
    // Making a link does not need its target to exist. Writing through such a link creates the
    // target, whereas createFileVerified reports the same link as exists.
    link(target.getFullPathName(), file);
    ASSERT_TRUE(platform::writeFileVerified(file, std::string("first")));
    EXPECT_TRUE(isLink(file));
    EXPECT_EQ(contentOf(target), "first");
}

TEST(SafeFile, refusesTargetsItMustNotReplace)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Presets.xml");

    // Read-only, also for a user (root) whom the system would let write anyway.
    ASSERT_TRUE(file.replaceWithText("keep"));
    ASSERT_TRUE(setReadOnly(file, true));
    EXPECT_FALSE(platform::writeFileVerified(file, std::string("new")));
    EXPECT_EQ(contentOf(file), "keep");
    EXPECT_TRUE(isReadOnly(file));
    // Windows does not delete a read-only file, and the name must be free for the folder that
    // takes it next.
    ASSERT_TRUE(setReadOnly(file, false));
    ASSERT_TRUE(file.deleteFile());

    // A folder, which is also no file to read.
    ASSERT_TRUE(file.createDirectory());
    EXPECT_FALSE(platform::writeFileVerified(file, std::string("new")));
    EXPECT_TRUE(file.isDirectory());
    std::string text;
    // A folder reads as missing, not as failed, which is the result for a file over its size
    // limit.
    EXPECT_EQ(platform::readWholeFile(file, text), platform::ReadResult::missing);
    EXPECT_EQ(strayFiles(settings.folder, {"Presets.xml"}), juce::StringArray());
}

#if !JUCE_WINDOWS
// Permission bits are POSIX's own; Windows' read-only attribute is the case above.
TEST(SafeFile, replacedFileKeepsItsPermissions)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Presets.xml");
    ASSERT_TRUE(file.replaceWithText("old"));
    // Under the common umask of 022 a new file would get 0644, so finding 0640 afterwards shows
    // that the bits were carried over.
    ASSERT_EQ(::chmod(file.getFullPathName().toRawUTF8(), 0640), 0);
    ASSERT_TRUE(platform::writeFileVerified(file, std::string("new")));
    struct stat info = {};
    ASSERT_EQ(::stat(file.getFullPathName().toRawUTF8(), &info), 0);
    // st_mode also holds the file type: a regular file has 0100640 here, and the mask leaves 0640.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}
#endif

TEST(SafeFile, everyFailingStepLeavesTheOldFileAndNoTemporaryFile)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Presets.xml");
    const auto before = payload(150 * 1024, 1);
    const auto after = payload(200 * 1024, 2); // several write and read chunks
    ASSERT_TRUE(platform::writeFileVerified(file, before));

    // No reset is needed between attempts: each failed one must leave the old bytes, which are the
    // starting point of the next.
    const int steps =
        forEveryFailingStep([&] { return platform::writeFileVerified(file, after); },
                            [&](int step)
                            {
                                // Comparing inside EXPECT_TRUE keeps a failure from printing two
                                // texts of over 100 KiB.
                                EXPECT_TRUE(contentOf(file) == before) << "step " << step;
                                EXPECT_EQ(strayFiles(settings.folder, {"Presets.xml"}), juce::StringArray())
                                    << "step " << step;
                            });
    // The lower bound shows that failures really were injected; with no steps the checks above
    // would pass without having run.
    EXPECT_GE(steps, 8); // open, writes, flush, close, open, reads, rename
    EXPECT_TRUE(contentOf(file) == after);

    // A missing file stays missing when its first write fails.
    ASSERT_TRUE(file.deleteFile());
    forEveryFailingStep([&] { return platform::writeFileVerified(file, after); },
                        [&](int step) { EXPECT_FALSE(file.exists()) << "step " << step; });
}

TEST(SafeFile, creatingAFileNeverReplacesOrFollowsWhatHoldsTheName)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Presets.xml.bak");
    // The length of 4 is needed because the text starts with a zero byte, which would otherwise
    // end it at once. The line end and the byte 0xff would show any conversion of the data as
    // text.
    const auto bytes = payload(150 * 1024, 3) + std::string("\0\r\n\xff", 4);
    ASSERT_EQ(platform::createFileVerified(file, bytes.data(), bytes.size()),
              platform::CreateResult::created);
    EXPECT_TRUE(contentOf(file) == bytes);
    EXPECT_EQ(platform::createFileVerified(file, "other", 5), platform::CreateResult::exists);
    EXPECT_TRUE(contentOf(file) == bytes);

    const auto target = settings.file("target.xml");
    ASSERT_TRUE(target.replaceWithText("target"));
    struct Case
    {
        const char* what;
        std::function<void(const juce::File&)> arrange;
    };
    const Case cases[] = {
        {"a folder", [](const juce::File& at) { ASSERT_TRUE(at.getChildFile("inside").create()); }},
        {"a link to a file", [&](const juce::File& at) { link(target.getFullPathName(), at); }},
        {"a dangling link", [&](const juce::File& at) { link("nowhere.xml", at); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Wine 8 makes a Unix link, which Windows' file calls do not see as a link.
        if (runningUnderWine() && juce::String(c.what).contains("link"))
            continue;
        // Each case gets a name of its own, such as "taken a folder", so nothing has to be cleared
        // between cases and all the names can be checked at the end.
        const auto taken = settings.file(juce::String("taken ") + c.what);
        c.arrange(taken);
        EXPECT_EQ(platform::createFileVerified(taken, "new", 3), platform::CreateResult::exists);
        EXPECT_TRUE(taken.isDirectory() || isLink(taken));
    }
    EXPECT_EQ(contentOf(target), "target");
    // nowhere.xml is not among the allowed names, so a create that went through the dangling link
    // would show up here.
    EXPECT_EQ(strayFiles(settings.folder, {"Presets.xml.bak", "target.xml", "taken a folder",
                                           "taken a link to a file", "taken a dangling link"}),
              juce::StringArray());
}

TEST(SafeFile, ofThreadsCreatingOneNameAtOnceExactlyOneSucceeds)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Presets.xml.bak");
    constexpr int threads = 8;
    for (int round = 0; round < 20; ++round)
    {
        file.deleteFile();
        // Contents differ in length (4096 to 4103 bytes) and in letters, so the file tells which
        // thread wrote it and a mixture matches none.
        std::vector<std::string> contents;
        for (int i = 0; i < threads; ++i)
            contents.push_back(payload(4096 + static_cast<std::size_t>(i), static_cast<char>(i)));
        // Starting from failed, a slot that no thread filled counts neither as created nor as
        // exists. Each thread writes only its own slot, so the vector needs no lock.
        std::vector<platform::CreateResult> results(threads, platform::CreateResult::failed);
        startTogether(threads,
                      [&](int i)
                      {
                          const auto& content = contents[static_cast<std::size_t>(i)];
                          results[static_cast<std::size_t>(i)] =
                              platform::createFileVerified(file, content.data(), content.size());
                      });

        const auto winner = std::find(results.begin(), results.end(), platform::CreateResult::created);
        ASSERT_NE(winner, results.end()) << "round " << round;
        EXPECT_EQ(std::count(results.begin(), results.end(), platform::CreateResult::created), 1)
            << "round " << round;
        // One created and seven exists make up all eight threads, so losing the race is never
        // reported as failed.
        EXPECT_EQ(std::count(results.begin(), results.end(), platform::CreateResult::exists), threads - 1)
            << "round " << round;
        EXPECT_TRUE(contentOf(file) == contents[static_cast<std::size_t>(winner - results.begin())])
            << "round " << round;
        EXPECT_EQ(strayFiles(settings.folder, {"Presets.xml.bak"}), juce::StringArray()) << "round " << round;
    }
}

TEST(SafeFile, everyFailingStepOfACreateLeavesTheNameFree)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Presets.xml.bak");
    const auto bytes = payload(200 * 1024, 4);
    // Only created counts as success. If a failed attempt left something under the name, the next
    // would get exists and not created.
    const int steps = forEveryFailingStep(
        [&] {
            return platform::createFileVerified(file, bytes.data(), bytes.size()) ==
                   platform::CreateResult::created;
        },
        [&](int step)
        {
            // exists() follows links and is false for a dangling one, so isLink is asked as well.
            EXPECT_FALSE(file.exists() || isLink(file)) << "step " << step;
            EXPECT_EQ(strayFiles(settings.folder, {}), juce::StringArray()) << "step " << step;
        });
    EXPECT_GE(steps, 8); // open, writes, flush, close, open, reads, the move
    EXPECT_TRUE(contentOf(file) == bytes);
}

TEST(SafeFile, aReadStopsAtItsSizeLimit)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Window.xml");
    const auto bytes = payload(platform::settingsFileLimit, 'w');
    ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
    std::string text;
    // The limit is inclusive: a file of exactly that size still reads as ok.
    EXPECT_EQ(platform::readWholeFile(file, text, platform::settingsFileLimit), platform::ReadResult::ok);
    EXPECT_EQ(text, bytes);

    ASSERT_TRUE(file.appendData("x", 1));
    EXPECT_EQ(platform::readWholeFile(file, text, platform::settingsFileLimit), platform::ReadResult::failed);
    // text held the whole file from the read before, so this shows that a failed read clears it
    // and leaves no old or partial content.
    EXPECT_TRUE(text.empty());
    // Without a limit, as for the preset library, the same file reads whole.
    EXPECT_EQ(platform::readWholeFile(file, text), platform::ReadResult::ok);
    EXPECT_EQ(text.size(), platform::settingsFileLimit + 1);
}
