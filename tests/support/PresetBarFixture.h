/*
 * Builds a preset bar with its buttons, favourites and processor over a private settings folder,
 * without a full editor. open() wires them up and can be called again to rebuild the bar and
 * favourites on the same processor. Tests then act through the processor or choose(), call tick()
 * in place of the editor's timer, and read the outcome from the box's menu. The free functions
 * compare sounds, look up presets and let pending messages run.
 */
#pragma once

#include "StateTestSupport.h"

#include "editor/presets/PresetBar.h"
#include "presets/FavoritesStore.h"

#include <cstring>

// The preset bar of an editor, on a plain parent, driving a real processor.
namespace testing_support
{
struct PresetBarFixture : ::testing::Test
{
    // Declared before the processor so that the folder override is in place when the processor is
    // built and outlasts it.
    ScopedSettingsFolder settings;
    std::unique_ptr<VelmorSynthAudioProcessor> processor = std::make_unique<VelmorSynthAudioProcessor>();
    juce::Component editor;
    std::unique_ptr<PresetBar> bar;

    PresetBarFixture() { open(); }

    // The editor's buttons, as the bar drives them.
    juce::TextButton siteButton, prevButton, nextButton, initButton, aButton{"A"}, bButton{"B"},
        copyButton{"A>B"};
    juce::TextButton favouriteButton{"favourite"}, presetsButton{"presets"};
    std::unique_ptr<FavoritesStore> favourites;

    void open()
    {
        // The old bar goes before the favourites store it was given is replaced.
        bar.reset();
        favourites = std::make_unique<FavoritesStore>();
        bar = std::make_unique<PresetBar>(*processor, *favourites,
                                          PresetBar::Controls{siteButton, prevButton, nextButton, initButton,
                                                              favouriteButton, presetsButton, aButton,
                                                              bButton, copyButton});
        // Requested links are recorded in opened, without their query parameters, and no browser
        // starts.
        bar->openUrl = [this](const juce::URL& url) { opened.add(url.toString(false)); };
        bar->buildPresetBar();
        bar->buildCompareBar();
        bar->createPresetPanel(editor);
        // The size comes before the panel's bounds, which are copied from it once.
        editor.setSize(1480, 936);
        bar->presetPanel->setBounds(editor.getLocalBounds());
    }

    // The editor's tick steps that belong to the bar.
    void tick()
    {
        if (processor->getABCompare().getActiveSlot() != lastAbSlot)
        {
            lastAbSlot = processor->getABCompare().getActiveSlot();
            bar->updateCompareButtons();
        }
        const auto ref = velmor::readPresetRef(processor->getParameterState().state);
        if (ref.program != bar->lastPresetProgram || ref.userName != bar->lastPresetUser)
            bar->refreshPresetBox();
        bar->tickCopyFlash();
        bar->updateBadge();
    }

    // No slot matches -1 at first, so the first tick updates the compare buttons. open() does not
    // reset this.
    int lastAbSlot = -1;
    void saveUserPresets(std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
        {
            // The cutoff follows the name's length, so a four-letter name saves 700; names of
            // equal length share a value.
            setParameter(*processor, "cutoff", 300.0f + 100.0f * static_cast<float>(std::strlen(name)));
            ASSERT_TRUE(processor->getUserPresets().savePreset(name));
        }
    }

    void choose(int id) { bar->presetBox.menuFinished(id); }

    juce::StringArray rootTitles()
    {
        juce::StringArray titles;
        for (juce::PopupMenu::MenuItemIterator it(*bar->presetBox.getRootMenu()); it.next();)
            titles.add(it.getItem().isSeparator ? juce::String("---") : it.getItem().text);
        return titles;
    }

    // Null when no top-level item has the title or the first match has no submenu. The menu still
    // belongs to the box, so don't keep the pointer across a rebuild.
    const juce::PopupMenu* submenu(const juce::String& title)
    {
        for (juce::PopupMenu::MenuItemIterator it(*bar->presetBox.getRootMenu()); it.next();)
            if (it.getItem().text == title)
                return it.getItem().subMenu.get();
        return nullptr;
    }

    juce::StringArray opened;
};

inline std::vector<int> itemIds(const juce::PopupMenu& menu)
{
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        ids.push_back(it.getItem().itemID);
    return ids;
}

// Loads the factory program into a fresh processor and compares every ranged parameter in plain
// units, so one difference above 1e-4 fails the match.
inline bool soundsLikeFactory(VelmorSynthAudioProcessor& p, int index)
{
    VelmorSynthAudioProcessor reference;
    reference.setCurrentProgram(index);
    for (auto* param : rangedParameters(p))
    {
        const auto& id = param->getParameterID();
        if (std::abs(plainValue(p, id) - plainValue(reference, id)) > 1e-4f)
            return false;
    }
    return true;
}

inline int indexOfPreset(const juce::String& name)
{
    for (int i = 0; i < getNumFactoryPresets(); ++i)
        if (getFactoryPresetName(i) == name)
            return i;
    return -1;
}

// Dispatches messages for about 5 ms, so that asynchronous callbacks queued by a test can arrive.
inline void runMessageLoop()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}
} // namespace testing_support
