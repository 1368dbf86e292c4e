#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Shows which control has the keyboard focus: a rounded ring around it, drawn
// on top of the canvas it lies on. It appears once a key is pressed (Tab moves
// the focus) and goes while the mouse is used, so clicks do not leave rings.
class FocusRing : public juce::Component, private juce::FocusChangeListener, private juce::KeyListener
{
public:
    // Watches the keys and the mouse of everything inside `editor`; the ring
    // itself is placed over the whole of its own parent and rings only the
    // controls inside that parent.
    explicit FocusRing(juce::Component& editor);
    ~FocusRing() override;

    // The focused control the ring is drawn around, or nothing.
    juce::Component* getTarget() const noexcept;
    // The ring's rectangle in this component's coordinates; empty when hidden.
    juce::Rectangle<float> ringArea() const;

    void paint(juce::Graphics& g) override;

private:
    void globalFocusChanged(juce::Component* focused) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* origin) override;
    void update();

public:
    // Any press inside the editor (it listens to all of them) hides the ring.
    void mouseDown(const juce::MouseEvent& event) override;

private:
    juce::Component& watched;
    juce::Component::SafePointer<juce::Component> focusedControl;
    bool fromKeyboard = false;
    juce::Rectangle<float> shownArea;
};
