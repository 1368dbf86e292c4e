#pragma once

#include "PresetBoxBadge.h"
#include "PresetComboBox.h"
#include "PresetPanel.h"
#include "presets/FavoritesStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class VelmorSynthAudioProcessor;

// The top bar's preset and compare controls: undo and redo, the brand button,
// preset stepping, the preset box with its badge, the favourite star, the
// button that opens the preset panel, A, B, the copy button and INIT, plus the
// panel itself and the favourites list. The main editor owns one, adds it in
// its construction order, lays it out and calls its tick steps.
class PresetBar
{
public:
    // The star and the grid button are the editor's own button kinds.
    PresetBar(VelmorSynthAudioProcessor& processor, std::unique_ptr<juce::Button> starButton,
              std::unique_ptr<juce::Button> gridButton, const juce::String& favouritesPath = {});
    ~PresetBar();

    // Construction, in the editor's order: the preset controls, the badge over
    // the box, the compare buttons with undo and redo, and last the panel, which
    // lies over the whole editor outside its canvas.
    void buildPresetBar(juce::Component& parent);
    void addBadge(juce::Component& parent);
    void buildCompareBar(juce::Component& parent);
    void createPresetPanel(juce::Component& editor);
    // Places every control from the editor's bounds table.
    void layout();

    // Tick steps, called in the editor's tick order.
    void tickCompareSlot();       // active slot changed: recolour A and B
    void tickPresetReference();   // preset reference changed: refresh the box
    void tickCopyFlash();         // fade the copy flash
    void tickUndoRedo();          // enable undo and redo
    void tickFavouriteAndBadge(); // star state, badge contents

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

    juce::TextButton undoButton{"UNDO"}, redoButton{"REDO"}, siteButton;
    juce::TextButton prevButton{"<"}, nextButton{">"}, initButton{"INIT"};
    PresetComboBox presetBox;
    PresetBoxBadge presetBadge;
    std::unique_ptr<juce::Button> favouriteButton, presetsButton;
    juce::TextButton aButton{"A"}, bButton{"B"}, copyButton{"A>B"};
    std::unique_ptr<PresetPanel> presetPanel;
    FavoritesStore favourites;

    int copyFlashTicks = 0;
    int lastAbSlot = -1;
    int panelLanguage = 1;
    int lastPresetProgram = -99;
    juce::String lastPresetUser;

    // Where the brand button goes; the maker's site unless changed.
    juce::String siteAddress;
    // Opens an address in the browser; replaceable so that tests open nothing.
    std::function<void(const juce::URL&)> openUrl;

private:
    bool isFactoryIndex(int program) const;

    VelmorSynthAudioProcessor& processor;
};
