// Two processes saving presets and toggling favourites at the same time, as two
// plug-in hosts on one machine can.
#include "ChildMode.h"
#include "StateTestSupport.h"

#include "plugin/StateGuard.h"
#include "presets/FavoritesStore.h"
#include "presets/UserPresetStore.h"

#include <cstring>
#include <iostream>
#include <set>

using namespace testing_support;

namespace
{
constexpr const char* saverFlag = "--velmor-saver";
constexpr int savesPerProcess = 1000;

// One parameter keeps each preset small, so the file the two processes share
// stays quick to rewrite even with thousands of presets in it.
class OneParameterProcessor : public juce::AudioProcessor
{
public:
    OneParameterProcessor()
        : state(*this, nullptr, "PARAMS",
                {std::make_unique<juce::AudioParameterFloat>(juce::ParameterID{"cutoff", 1}, "Cutoff", 20.0f,
                                                             20000.0f, 1000.0f)})
    {
    }
    const juce::String getName() const override { return "One"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}

    juce::AudioProcessorValueTreeState state;
    velmor::StateGuard guard{state};
};

// Saves `count` presets and marks as many favourites, named prefix + number;
// the exit code counts the operations that reported a failure.
int saveMany(const juce::File& folder, const juce::String& prefix, int count)
{
    platform::setSettingsFolderOverride(folder);
    OneParameterProcessor processor;
    UserPresetStore presets(processor.guard);
    FavoritesStore favourites;
    int failures = 0;
    for (int i = 0; i < count; ++i)
    {
        const auto name = prefix + " " + juce::String(i);
        failures += presets.savePreset(name) ? 0 : 1;
        failures += favourites.toggleFavorite(name) ? 0 : 1;
    }
    std::cout << failures << " failures\n";
    return std::min(failures, 100);
}

std::set<juce::String> namesIn(const juce::File& file)
{
    std::set<juce::String> names;
    if (const auto xml = juce::parseXML(file))
        for (const auto* child : xml->getChildWithTagNameIterator("Preset"))
            names.insert(child->getStringAttribute("name"));
    return names;
}
} // namespace

std::optional<int> testing_support::runChildMode(int argc, char** argv)
{
    if (argc != 5 || std::strcmp(argv[1], saverFlag) != 0)
        return std::nullopt;
    return saveMany(juce::File(juce::String::fromUTF8(argv[2])), juce::String::fromUTF8(argv[3]),
                    juce::String(argv[4]).getIntValue());
}

TEST(ConcurrentSaves, twoProcessesSavingAtOnceKeepEveryPresetAndFavourite)
{
    // In memory where the system offers it: what is tested is the lock and the
    // merge, and 8,000 flushes to a real disk would take most of a minute.
    const juce::File shared("/dev/shm");
    const ScopedSettingsFolder settings(shared.isDirectory() && shared.hasWriteAccess() ? shared
                                                                                        : juce::File());
    const auto self = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getFullPathName();
    const juce::String prefixes[] = {"First", "Second"};
    juce::ChildProcess children[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(children[i].start(juce::StringArray{self, saverFlag, settings.folder.getFullPathName(),
                                                        prefixes[i], juce::String(savesPerProcess)}));
    for (auto& child : children)
    {
        const auto output = child.readAllProcessOutput();
        EXPECT_EQ(child.getExitCode(), 0u) << output;
    }

    std::set<juce::String> expected;
    for (const auto& prefix : prefixes)
        for (int i = 0; i < savesPerProcess; ++i)
            expected.insert(prefix + " " + juce::String(i));
    EXPECT_TRUE(namesIn(settings.file("UserPresets.xml")) == expected)
        << namesIn(settings.file("UserPresets.xml")).size() << " presets kept";
    EXPECT_TRUE(namesIn(settings.file("Favorites.xml")) == expected)
        << namesIn(settings.file("Favorites.xml")).size() << " favourites kept";
}
