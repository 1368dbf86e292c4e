#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The notice shown over the whole editor when a newer release exists: a dimmed
// cover with a centred box naming the version, its change log and three
// choices. The frame decides when it is shown and what the choices do.
class VelmorUpdateDialog : public juce::Component
{
public:
    VelmorUpdateDialog();

    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;

    void setTexts(const juce::String& product, const juce::String& currentVersion,
                  const juce::String& newVersion, const juce::String& notes);

    // The centred box for a dialog of this size, in its own pixels.
    static juce::Rectangle<int> boxBounds(int width, int height);

    std::function<void()> onUpdate;
    std::function<void()> onSkip;
    std::function<void()> onLater;

    juce::Label titleLabel;
    juce::Label versionLabel;
    juce::Label notesLabel;
    juce::TextEditor notesEditor;
    juce::TextButton updateButton;
    juce::TextButton skipButton;
    juce::TextButton laterButton;

private:
    void layOut(juce::Rectangle<int> box);
    void showNotes();
    int notesLineWidth(bool withScrollBar) const;

    juce::String notesText;
    int notesWrapWidth = 0; // the width notesText was broken for in notesEditor

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VelmorUpdateDialog)
};
