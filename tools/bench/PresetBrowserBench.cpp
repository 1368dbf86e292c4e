// Building the preset menu and laying out the preset panel happen on a click,
// with a large user library: 4000 user presets and 40 favourites. Both must
// stay well under a frame budget that a musician notices (50 ms).
#include "editor/presets/PresetBar.h"
#include "platform/Platform.h"
#include "plugin/PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr int userPresetCount = 4000;
constexpr int favouriteCount = 40;

struct Library
{
    Library()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("velmor-bench-presets-" + juce::Uuid().toString()))
    {
        folder.createDirectory();
        platform::setSettingsFolderOverride(folder);

        // Written in one go: saving through the store would rewrite the file
        // once per preset.
        VelmorSynthAudioProcessor source;
        juce::XmlElement presets("UserPresets");
        for (int k = 0; k < userPresetCount; ++k)
        {
            source.setCurrentProgram(k % source.getNumPrograms());
            auto params = source.getParameterState().copyState();
            params.removeAllProperties(nullptr);
            auto* preset = presets.createNewChildElement("Preset");
            preset->setAttribute("name", "User preset " + juce::String(k));
            preset->addChildElement(params.createXml().release());
        }
        presets.writeTo(folder.getChildFile("UserPresets.xml"));

        juce::XmlElement favourites("Favorites");
        for (int i = 0; i < favouriteCount; ++i)
            favourites.createNewChildElement("Preset")->setAttribute("name", getFactoryPresetName(i * 3));
        favourites.writeTo(folder.getChildFile("Favorites.xml"));
    }
    ~Library()
    {
        platform::clearSettingsFolderOverride();
        folder.deleteRecursively();
    }
    const juce::File folder;
};

struct Bar
{
    VelmorSynthAudioProcessor processor;
    FavoritesStore favourites;
    juce::TextButton site, prev, next, init, star, grid, a, b, copy;
    juce::Component editor;
    PresetBar bar{processor, favourites, PresetBar::Controls{site, prev, next, init, star, grid, a, b, copy}};

    Bar()
    {
        bar.buildPresetBar();
        bar.createPresetPanel(editor);
        editor.setSize(1480, 936);
        bar.presetPanel->setBounds(editor.getLocalBounds());
    }
};

void BM_RebuildPresetMenu(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Library library;
    Bar bar;
    for (auto _ : state)
        bar.bar.rebuildPresetMenu();
    state.counters["user_presets"] =
        static_cast<double>(bar.processor.getUserPresets().getPresetNames().size());
}
BENCHMARK(BM_RebuildPresetMenu)->Unit(benchmark::kMillisecond)->Iterations(10);

// Opening the panel on "My Presets": 4000 cards made and laid out.
void BM_PresetPanelUserPage(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const Library library;
    Bar bar;
    auto& panel = *bar.bar.presetPanel;
    panel.showPanel();
    const int userPage = panel.getCategories().size() - 1;
    for (auto _ : state)
    {
        panel.showCategory(userPage);
        benchmark::DoNotOptimize(panel.getCards().size());
    }
    state.counters["cards"] = static_cast<double>(panel.getCards().size());
}
BENCHMARK(BM_PresetPanelUserPage)->Unit(benchmark::kMillisecond)->Iterations(10);
} // namespace
