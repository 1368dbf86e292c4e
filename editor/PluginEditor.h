#pragma once

#include "EditorLayout.h"
#include "MacroGlow.h"
#include "controls/Cells.h"
#include "controls/FocusRing.h"
#include "controls/IconButtons.h"
#include "controls/KeyboardWindow.h"
#include "controls/LabeledKnob.h"
#include "displays/ArpDisplay.h"
#include "displays/EnvelopeDisplay.h"
#include "displays/FilterDisplay.h"
#include "displays/OutputMeter.h"
#include "displays/UnisonDisplay.h"
#include "displays/WaveDisplay.h"
#include "frame/VelmorScaledEditor.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PresetRef.h"
#include "presets/FavoritesStore.h"
#include "presets/PresetBar.h"
#include "presets/SoundStrip.h"
#include "sections/ParameterSections.h"
#include "style/VelmorKnobLookAndFeel.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <map>

// The plug-in's editor: the top bar, the sound strip, the displays, the
// parameter sections and the keyboard on one design canvas, and the tick that
// keeps them in step with the processor. Components own their drawing; this class
// composes them and runs the tick.
class VelmorSynthAudioProcessorEditor : public VelmorScaledEditor
{
public:
    using ChoiceCell = ::ChoiceCell;
    using ButtonCell = ::ButtonCell;
    using StarButton = ::StarButton;
    using GridButton = ::GridButton;

    explicit VelmorSynthAudioProcessorEditor(VelmorSynthAudioProcessor& processor);
    ~VelmorSynthAudioProcessorEditor() override;

    juce::ValueTree getSettingsTree() override;
    void useSettings(const std::function<void(juce::ValueTree&)>& use) override;
    void layoutCanvas() override;
    void paintCanvas(juce::Graphics& g) override;
    juce::Component* getOverlayComponent() override;
    void editorTimerTick() override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool showControlMenu(juce::Component& clicked, juce::Point<int> screenPoint) override;

    // The parameter whose control holds `component` (or is it), or -1.
    int parameterAt(const juce::Component* component) const;
    // What choosing an item of a control's menu does (control_menu::ItemId).
    void applyControlMenuResult(int parameterIndex, int result);

    // Read-only views for tests and tools.
    const ParameterSections::ControlMap& getControlsById() const noexcept { return controlsById; }
    juce::Component* getControl(const juce::String& id) const;
    juce::Component* getSlotComponent(editor_layout::Slot slot) const noexcept;
    const ParameterSections& getSections() const noexcept { return sections; }
    const juce::StringArray& getHintIds() const noexcept { return hintIds; }
    const std::map<juce::String, int>& getGlowCounters() const noexcept { return macroGlow.counters(); }
    PresetBar& getPresetBar() noexcept { return presetBar; }
    const SoundStrip& getSoundStrip() const noexcept { return soundStrip; }
    const FocusRing& getFocusRing() const noexcept { return focusRing; }
    // The canvas areas the ticks asked to repaint for the hints and the glows
    // since the last call (for tests and benchmarks: a window gives no account).
    juce::RectangleList<int> takeCanvasRepaints();

private:
    // Construction pieces, in the order the constructor runs them.
    void buildDisplays();
    void buildPresetBar();
    void buildBadge();
    void buildCompareBar();
    void buildUndoButtons();
    void buildOctaveCell();
    void buildKeyboard();
    void buildFocusRing();
    void showKeyboardWindow(int start);
    void buildPresetPanel();
    juce::Component* arpDisplayComponent();

    // Puts a component into one of the fixed places of the layout table.
    void place(editor_layout::Slot slot, juce::Component& component) noexcept;

    // The tick's steps, in the order editorTimerTick runs them.
    void updateCompareButtons();
    void refreshPresetBox();
    void refreshCopyFlash();
    void refreshUndoRedo();
    void refreshGlideDimming();
    void refreshDisplays();
    void refreshSoundDescription(const velmor::PresetRef& ref);
    void updateMacroGlow();
    void refreshFavouriteStar(const velmor::PresetRef& ref);
    void refreshBadge(const velmor::PresetRef& ref);
    void refreshMidiLearn();

    bool isFactoryIndex(int program) const noexcept;
    float rawValue(const char* id) const noexcept;
    juce::Component* glowTarget(const juce::String& key) const;

    void paintTitle(juce::Graphics& g) const;
    void paintSectionPanels(juce::Graphics& g) const;
    void paintHints(juce::Graphics& g) const;
    void paintGlows(juce::Graphics& g) const;
    void paintMidiLearn(juce::Graphics& g) const;
    juce::Rectangle<int> midiLearnArea(int parameterIndex) const;
    juce::RectangleList<int> hintAreas() const;
    juce::RectangleList<int> glowAreas() const;
    void repaintCanvas(const juce::RectangleList<int>& areas);

    VelmorSynthAudioProcessor& audioProcessor;
    VelmorKnobLookAndFeel lookAndFeel;
    juce::TooltipWindow tooltipWindow{this, 700};
    WaveDisplay waveDisplay{audioProcessor};
    UnisonDisplay unisonDisplay{audioProcessor};
    FilterDisplay filterDisplay{audioProcessor};
    EnvelopeDisplay envelopeDisplay{audioProcessor};
    OutputMeter outputMeter{audioProcessor};
    ArpDisplay arpDisplay{audioProcessor};

    std::array<juce::Component*, editor_layout::slotCount> slots{};
    ParameterSections::ControlMap controlsById;
    ParameterSections sections;
    LabeledKnob* glideKnob = nullptr;
    std::unique_ptr<ChoiceCell> octaveCell;

    juce::StringArray hintIds;
    MacroGlow macroGlow;
    juce::RectangleList<int> canvasRepaints;
    // The parameter drawn as waiting for a controller, and the blink's phase.
    int shownLearning = -1;
    int learnBlinkTicks = 0;

    FavoritesStore favourites;
    StarButton favouriteButton{"favourite"};
    juce::MidiKeyboardComponent keyboard;
    KeyboardArrowButton keyboardDown{-1}, keyboardUp{1};
    juce::TextButton prevButton, nextButton, initButton, siteButton;
    GridButton presetsButton{"presets"};
    juce::TextButton aButton{"A"}, bButton{"B"}, copyButton{"A>B"};
    int lastAbSlot = -1;
    int lastPresetProgram = -99;
    juce::String lastPresetUser;
    juce::TextButton undoButton{"UNDO"}, redoButton{"REDO"};
    SoundStrip soundStrip;
    FocusRing focusRing{*this};
    // Drives the preset and compare buttons above; owns the preset box, its
    // badge and the preset panel.
    PresetBar presetBar{audioProcessor, favourites,
                        PresetBar::Controls{siteButton, prevButton, nextButton, initButton, favouriteButton,
                                            presetsButton, aButton, bButton, copyButton}};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VelmorSynthAudioProcessorEditor)
};
