// The Windows calls behind platform/: the roaming settings folder, the
// environment, the clock, the module pin, and files and locks shared with a
// second process (velmor-file-holder, built beside this suite).
#include <juce_core/juce_core.h>

#if JUCE_WINDOWS
#include "StateTestSupport.h"
#include "TestEnvironment.h"

#include "platform/FileLock.h"
#include "platform/Platform.h"
#include "platform/SafeFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

using namespace testing_support;

namespace
{
// Restores a variable of the process environment when it goes.
class SavedVariable
{
public:
    explicit SavedVariable(const char* variableName)
        : name(variableName), before(platform::environmentVariableIfSet(variableName))
    {
    }
    ~SavedVariable()
    {
        if (before)
            setTestVariable(name, before->toRawUTF8());
        else
            unsetTestVariable(name);
    }

private:
    const char* name;
    std::optional<juce::String> before;
};

// The second process, started and waited for until it holds what it was told
// to hold (a generous bound: Wine starts a process in a second or two).
std::unique_ptr<juce::ChildProcess> startHolder(const juce::String& mode, const juce::File& file, int holdMs)
{
    const auto holder = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                            .getSiblingFile("velmor-file-holder.exe");
    auto child = std::make_unique<juce::ChildProcess>();
    if (!child->start(
            juce::StringArray{holder.getFullPathName(), mode, file.getFullPathName(), juce::String(holdMs)}))
        return nullptr;
    // One byte at a time: the framework's read waits until it has all it asked for.
    juce::String output;
    char byte = 0;
    while (!output.contains("ready") && child->readProcessOutput(&byte, 1) == 1)
        output += byte;
    return output.contains("ready") && child->isRunning() ? std::move(child) : nullptr;
}
} // namespace

TEST(WindowsPlatform, settingsLiveInTheRoamingApplicationDataFolder)
{
    const SavedVariable settingsVariable("VELMOR_SETTINGS_DIR");
    unsetTestVariable("VELMOR_SETTINGS_DIR");
    platform::clearSettingsFolderOverride();

    const auto appData = platform::environmentVariable("APPDATA");
    ASSERT_TRUE(appData.isNotEmpty());
    EXPECT_EQ(platform::userApplicationDataFolder(), juce::File(appData));
    EXPECT_EQ(platform::settingsFolder().getFullPathName(),
              juce::File(appData).getFullPathName() + "\\Ardek\\VELMOR SYNTH Free");

    // A relative value is no folder to trust; an absolute one replaces it.
    setTestVariable("VELMOR_SETTINGS_DIR", "relative\\folder");
    EXPECT_EQ(platform::settingsFolder().getParentDirectory().getFileName(), "Ardek");
    setTestVariable("VELMOR_SETTINGS_DIR", "C:\\velmor-test-settings");
    EXPECT_EQ(platform::settingsFolder(), juce::File("C:\\velmor-test-settings"));
}

TEST(WindowsPlatform, environmentVariablesKeepTextBeyondAscii)
{
    const SavedVariable saved("VELMOR_TEST_TEXT");
    const auto text = juce::String(juce::CharPointer_UTF8("Gr\xc3\xbc\xc3\x9f"
                                                          "e \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac"));
    setTestVariable("VELMOR_TEST_TEXT", text.toRawUTF8());
    EXPECT_EQ(platform::environmentVariable("VELMOR_TEST_TEXT"), text);
    EXPECT_EQ(platform::environmentVariableIfSet("VELMOR_TEST_TEXT"), std::optional<juce::String>(text));

    // Set but empty is told from not set at all.
    setTestVariable("VELMOR_TEST_TEXT", "");
    EXPECT_EQ(platform::environmentVariableIfSet("VELMOR_TEST_TEXT"),
              std::optional<juce::String>(juce::String()));
    unsetTestVariable("VELMOR_TEST_TEXT");
    EXPECT_EQ(platform::environmentVariableIfSet("VELMOR_TEST_TEXT"), std::nullopt);

    // Longer than a fixed buffer would hold.
    const auto longText = juce::String::repeatedString(text, 800);
    setTestVariable("VELMOR_TEST_TEXT", longText.toRawUTF8());
    EXPECT_EQ(platform::environmentVariableIfSet("VELMOR_TEST_TEXT"), std::optional<juce::String>(longText));
    EXPECT_EQ(platform::environmentVariable("VELMOR_TEST_TEXT"), longText);

    // platform's own setter reaches what a child process inherits.
    ASSERT_TRUE(platform::setEnvironmentVariable("VELMOR_TEST_TEXT", text));
    wchar_t buffer[64] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"VELMOR_TEST_TEXT", buffer, 64), 0u);
    EXPECT_EQ(juce::String(buffer), text);
    ASSERT_TRUE(platform::unsetEnvironmentVariable("VELMOR_TEST_TEXT"));
    EXPECT_EQ(platform::environmentVariableIfSet("VELMOR_TEST_TEXT"), std::nullopt);
}

TEST(WindowsPlatform, theClockNeverRunsBackAndFollowsASleep)
{
    double previous = platform::highResolutionMilliseconds();
    for (int i = 0; i < 100000; ++i)
    {
        const double now = platform::highResolutionMilliseconds();
        ASSERT_GE(now, previous) << "sample " << i;
        previous = now;
    }
    const double before = platform::highResolutionMilliseconds();
    Sleep(30);
    // Only a lower bound: a busy machine may sleep much longer.
    EXPECT_GE(platform::highResolutionMilliseconds() - before, 25.0);
}

TEST(WindowsPlatform, theModuleIsPinned)
{
    ASSERT_TRUE(platform::pinCurrentModule());
    // The handle of the module holding the platform code is this program's.
    HMODULE module = nullptr;
    ASSERT_TRUE(GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                       GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                   reinterpret_cast<LPCWSTR>(&platform::pinCurrentModule), &module));
    EXPECT_EQ(module, GetModuleHandleW(nullptr));
    EXPECT_TRUE(platform::pinCurrentModule()); // again, harmlessly
}

TEST(WindowsPlatform, aSaveReplacesAFileAnotherProcessReadsWithSharing)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("UserPresets.xml");
    ASSERT_TRUE(platform::writeFileVerified(file, std::string("old")));
    auto holder = startHolder("open-shared", file, 3000);
    ASSERT_NE(holder, nullptr);

    EXPECT_TRUE(platform::writeFileVerified(file, std::string("new")));
    std::string text;
    EXPECT_EQ(platform::readWholeFile(file, text), platform::ReadResult::ok);
    EXPECT_EQ(text, "new");
    holder->waitForProcessToFinish(20000);
    EXPECT_EQ(holder->getExitCode(), 0u);
}

TEST(WindowsPlatform, aSaveBlockedByAnotherProcessLeavesTheFileWhole)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("UserPresets.xml");
    ASSERT_TRUE(platform::writeFileVerified(file, std::string("old")));
    auto holder = startHolder("open-exclusive", file, 1500);
    ASSERT_NE(holder, nullptr);

    // A file opened without delete sharing can be neither replaced nor moved
    // aside: the save fails, the file stays whole and no other file is left.
    EXPECT_FALSE(platform::writeFileVerified(file, std::string("new")));
    std::string text;
    EXPECT_EQ(platform::readWholeFile(file, text), platform::ReadResult::ok);
    EXPECT_EQ(text, "old");
    juce::StringArray names;
    for (const auto& f : settings.folder.findChildFiles(juce::File::findFilesAndDirectories, false))
        names.add(f.getFileName());
    EXPECT_EQ(names.joinIntoString(" "), "UserPresets.xml");

    // Once the other process lets go, the save goes through.
    ASSERT_TRUE(holder->waitForProcessToFinish(20000));
    EXPECT_TRUE(platform::writeFileVerified(file, std::string("newer")));
    EXPECT_EQ(platform::readWholeFile(file, text), platform::ReadResult::ok);
    EXPECT_EQ(text, "newer");
}

TEST(WindowsPlatform, theSettingsLockExcludesOtherProcesses)
{
    const ScopedSettingsFolder settings;
    const auto lockFile = platform::lockFileFor(settings.file("UserPresets.xml"));
    const auto holderPath = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                                .getSiblingFile("velmor-file-holder.exe")
                                .getFullPathName();
    // Exit code 3: the helper found the lock taken.
    const auto tryInAnotherProcess = [&]
    {
        juce::ChildProcess other;
        if (!other.start(juce::StringArray{holderPath, "lock", lockFile.getFullPathName(), "0"}))
            return 99u;
        other.waitForProcessToFinish(20000);
        return other.getExitCode();
    };

    auto holder = startHolder("lock", lockFile, 4000);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(tryInAnotherProcess(), 3u);
    // A wait longer than the holder's hold gets the lock...
    {
        const platform::FileLock taken(lockFile, 20000);
        EXPECT_TRUE(taken.isLocked());
        ASSERT_TRUE(holder->waitForProcessToFinish(20000));
        EXPECT_EQ(holder->getExitCode(), 0u);
        // ...and keeps every other process out while it is held.
        EXPECT_EQ(tryInAnotherProcess(), 3u);
    }
    EXPECT_EQ(tryInAnotherProcess(), 0u);
}
#endif
