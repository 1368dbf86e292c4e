#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// One tile of the preset panel: a preset to load, or the "+ Save Current" tile.
// A deletable card deletes its preset on a click in its marked top-right corner.
class PresetCard : public juce::Component
{
public:
    juce::String title;
    juce::Colour colour;
    bool deletable = false;
    bool isAddCard = false;
    std::function<void()> onClick;
    std::function<void()> onDelete;
    std::function<void(juce::Graphics&, juce::Rectangle<int>)> paintContent;

    bool isHovered() const noexcept { return hovered; }
    bool isDeleteHovered() const noexcept { return deleteHovered; }

    void paint(juce::Graphics& g) override;
    void mouseEnter(const juce::MouseEvent&) override;
    void mouseExit(const juce::MouseEvent&) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // The click of a release at (x, y) in the card: delete or choose.
    void releasedAt(int x, int y);

private:
    void paintDeleteMark(juce::Graphics& g) const;

    bool hovered = false;
    bool deleteHovered = false;
};
