#include "FileSystemSupport.h"
#include "HangBound.h"
#include "HostileSettingsFiles.h"
#include "StateTestSupport.h"
#include "TestEnvironment.h"

#include "platform/FileBackup.h"
#include "platform/SafeFile.h"
#include "plugin/StandaloneSettings.h"

#include <string>
#include <utility>

using namespace testing_support;

namespace
{
// As the framework writes it: the device choice is an element inside a value.
const std::string validSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
                                  "  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"
                                  "  <VALUE name=\"audioSetup\">\n"
                                  "    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"Out\"/>\n"
                                  "  </VALUE>\n"
                                  "</PROPERTIES>\n";

std::string contentOf(const juce::File& file)
{
    std::string text;
    return platform::readWholeFile(file, text) == platform::ReadResult::ok ? text : "<none>";
}

void put(const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE(platform::writeFileVerified(file, bytes)) << file.getFullPathName();
}

} // namespace

// Each file the framework's reader would hang on, read without end, overflow
// the stack on or read in part is moved aside, promptly, before it reads it;
// a good one stays where it is.
TEST(StandaloneSettings, aFileThatCannotBeReadSafelyIsMovedAsideAndAGoodOneStays)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("App.settings");
    const auto elsewhere = settings.file("elsewhere");
    const auto backup = platform::backupFileFor(file, 1);
    auto cases = settingsFileCases(validSettings);
    cases.push_back(
        {"well-formed, but another root",
         [](const juce::File& f, const juce::File&) { put(f, "<Favorites><Preset/></Favorites>"); }, false});
    cases.push_back({"in the framework's binary form",
                     [](const juce::File& f, const juce::File&) { put(f, std::string("PROP\x02\0\0\0", 8)); },
                     false});
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make(file, elsewhere);
        const auto before = identityOf(file);
        const auto contentBefore = contentOf(file);

        bool usable = false;
        finishesWithin(std::chrono::seconds(30), std::string("checking a settings file that is ") + c.what,
                       [&] { usable = velmor::prepareStandaloneSettingsFile(file); });
        EXPECT_TRUE(usable);
        if (c.readable)
        {
            EXPECT_EQ(identityOf(file), before);
            EXPECT_TRUE(contentOf(file) == contentBefore);
            EXPECT_FALSE(isTaken(backup));
        }
        else
        {
            EXPECT_FALSE(isTaken(file));
            EXPECT_EQ(identityOf(backup), before);
        }
        removeSettingsFileCase(file, elsewhere);
        removeName(backup);
    }
}

TEST(StandaloneSettings, nothingThereOrALinkLeadingNowhereIsLeftForTheFrameworkToCreate)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("App.settings");
    EXPECT_TRUE(velmor::prepareStandaloneSettingsFile(file));
    EXPECT_FALSE(isTaken(file));

    if (runningUnderWine())
        GTEST_SKIP() << "Wine 8 makes a Unix link, which Windows' file calls do not see as a link";
    ASSERT_TRUE(makeLink("nowhere", file));
    EXPECT_TRUE(velmor::prepareStandaloneSettingsFile(file));
    EXPECT_TRUE(file.isSymbolicLink());
    EXPECT_FALSE(isTaken(platform::backupFileFor(file, 1)));
}

// With no way to move it aside, the damaged file must be neither read nor
// written this time: the caller is told so, and the file is left as it is.
TEST(StandaloneSettings, aDamagedFileThatCannotBeMovedAsideIsReportedAndLeftAsItIs)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("App.settings");
    const auto damaged = validSettings.substr(0, validSettings.size() / 2);
    put(file, damaged);
    for (int number = 1; number <= platform::maxBackupsPerFile; ++number)
        put(platform::backupFileFor(file, number), "older");

    EXPECT_FALSE(velmor::prepareStandaloneSettingsFile(file));
    EXPECT_EQ(contentOf(file), damaged);
    EXPECT_EQ(contentOf(platform::backupFileFor(file, 1)), "older");
}

// The settings at the framework's former place carry over once, byte for
// byte, into the settings folder; every kind of file there is left exactly as
// it was, and one the safe reader would not read is not carried over.
TEST(StandaloneSettings, theFormerFileIsCopiedOnceIntoTheSettingsFolderAndNeverChanged)
{
    const ScopedSettingsFolder elsewhere;
    const auto former = elsewhere.folder.getChildFile("VELMOR SYNTH Free.settings");
    const auto scratch = elsewhere.folder.getChildFile("scratch");
    for (const auto& c : settingsFileCases(validSettings))
    {
        SCOPED_TRACE(c.what);
        // The settings folder does not exist yet: the copy makes it.
        const ScopedSettingsFolder parent;
        const auto folder = parent.folder.getChildFile("Ardek").getChildFile("VELMOR SYNTH Free");
        platform::setSettingsFolderOverride(folder);
        c.make(former, scratch);
        const auto before = identityOf(former);
        const auto contentBefore = contentOf(former);

        juce::File file;
        finishesWithin(std::chrono::seconds(30), std::string("looking at a former file that is ") + c.what,
                       [&] { file = velmor::standaloneSettingsFile(former); });
        EXPECT_EQ(file, folder.getChildFile("Standalone.settings"));
        EXPECT_TRUE(folder.isDirectory());
        EXPECT_EQ(identityOf(former), before);
        EXPECT_TRUE(contentOf(former) == contentBefore);
        if (c.readable)
            EXPECT_EQ(contentOf(file), contentBefore);
        else
            EXPECT_FALSE(isTaken(file));
        removeSettingsFileCase(former, scratch);
    }
}

// Once the new file exists the former one is not looked at again: a setting
// changed since then is never undone by the older file.
TEST(StandaloneSettings, anExistingFileInTheSettingsFolderIsKeptOverTheFormerOne)
{
    const ScopedSettingsFolder settings;
    const ScopedSettingsFolder elsewhere;
    platform::setSettingsFolderOverride(settings.folder);
    const auto former = elsewhere.file("VELMOR SYNTH Free.settings");
    put(former, validSettings);
    const auto current = settings.file("Standalone.settings");
    const std::string newer =
        "<?xml version=\"1.0\"?>\n<PROPERTIES><VALUE name=\"windowX\" val=\"5\"/></PROPERTIES>\n";
    put(current, newer);

    EXPECT_EQ(velmor::standaloneSettingsFile(former), current);
    EXPECT_EQ(contentOf(current), newer);
    EXPECT_EQ(contentOf(former), validSettings);
}
