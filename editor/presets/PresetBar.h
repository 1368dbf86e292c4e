#pragma once

#include "PresetBoxBadge.h"
#include "PresetComboBox.h"
#include "PresetMenuModel.h"
#include "PresetPanel.h"
#include "presets/FavoritesStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VelmorSynthAudioProcessor;

// The top bar's preset and compare controls at work: preset stepping, the
// preset box with its badge, the favourite star, the button that opens the
// preset panel, A, B, the copy button with its flash, INIT and the brand
// button. The main editor owns the buttons and the favourites and places
// everything; this wires them, owns the box, the badge and the panel, and
// answers the editor's tick steps.
class PresetBar
{
public:
    // The editor's own buttons that this drives.
    struct Controls
    {
        juce::TextButton& siteButton;
        juce::TextButton& prevButton;
        juce::TextButton& nextButton;
        juce::TextButton& initButton;
        juce::Button& favouriteButton;
        juce::Button& presetsButton;
        juce::TextButton& aButton;
        juce::TextButton& bButton;
        juce::TextButton& copyButton;
    };

    PresetBar(VelmorSynthAudioProcessor& processor, FavoritesStore& favourites, Controls controls);
    ~PresetBar();

    // Construction, in the editor's order: configure the preset controls and
    // fill the box, then the compare buttons, and last the panel, added hidden
    // to the editor itself, outside its canvas.
    void buildPresetBar();
    void buildCompareBar();
    void createPresetPanel(juce::Component& editor);

    // Tick steps.
    void tickCopyFlash();       // fade the copy flash
    void updateFavouriteStar(); // star follows the current preset
    void updateBadge();         // badge follows the current preset

    // Preset box operations.
    void rebuildPresetMenu();
    void onPresetBoxChange();
    void refreshPresetBox();
    void stepPreset(int delta);

    void updateCompareButtons();
    void toggleCurrentFavourite();
    void openPresetPanel();
    void paintFactoryCard(juce::Graphics& g, juce::Rectangle<int> area, int bankIndex);
    void paintUserCard(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name);

    PresetComboBox presetBox;
    PresetBoxBadge presetBadge;
    std::unique_ptr<PresetPanel> presetPanel; // hidden child of the editor once created

    int copyFlashTicks = 0;
    int panelLanguage = 1;
    int lastPresetProgram = -99;
    juce::String lastPresetUser;

    // Where the brand button goes; the maker's site unless changed.
    juce::String siteAddress;
    // Opens an address in the browser; replaceable so that tests open nothing.
    std::function<void(const juce::URL&)> openUrl;

private:
    bool isFactoryIndex(int program) const;
    void addMenuEntries(juce::PopupMenu& menu, const std::vector<presetmenu::Entry>& entries,
                        const std::vector<character::Features>& bankFeatures);

    VelmorSynthAudioProcessor& processor;
    FavoritesStore& favourites;
    Controls controls;
};
