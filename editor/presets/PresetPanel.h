#pragma once

#include "PresetCard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class UserPresetStore;

// Full-window overlay for browsing presets as cards: the factory categories and
// "My Presets" on the left, a scrolling grid of cards on the right, a name entry
// for saving the current sound, and a delete corner on user preset cards.
class PresetPanel : public juce::Component
{
public:
    using Card = PresetCard;

    explicit PresetPanel(UserPresetStore& store);
    ~PresetPanel() override;

    std::function<void()> onPresetsChanged;
    std::function<void(int bankIndex)> onLoadFactory;
    std::function<void(const juce::String& name)> onLoadUser;
    std::function<void(const juce::String& name)> onUserPresetSaved;
    std::function<void(juce::Graphics&, juce::Rectangle<int>, int bankIndex)> factoryCardPainter;
    std::function<void(juce::Graphics&, juce::Rectangle<int>, const juce::String& name)> userCardPainter;
    // Shows the failure box; replaceable so that tests can see it was asked for.
    std::function<void()> onSaveFailed;

    void showPanel();
    void showCategory(int index);
    void rebuildCategories();
    void beginSaveEntry();
    void confirmSave();
    void cancelSaveEntry();
    void showSaveFailed();

    // 1: English texts, 0: Japanese. Only English texts exist so far, so both
    // read the same.
    void setTextLanguage(int language) noexcept { textLanguage = language; }
    int getTextLanguage() const noexcept { return textLanguage; }

    const juce::StringArray& getCategories() const noexcept { return categories; }
    int getCurrentCategory() const noexcept { return currentCategory; }
    bool isEnteringName() const noexcept { return enteringName; }
    const std::vector<std::unique_ptr<Card>>& getCards() const noexcept { return cards; }
    juce::TextButton& getCategoryButton(int index) { return *categoryButtons[static_cast<size_t>(index)]; }
    juce::TextEditor& getNameEditor() noexcept { return nameEditor; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getCancelButton() noexcept { return cancelButton; }
    juce::TextButton& getCloseButton() noexcept { return closeButton; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseUp(const juce::MouseEvent& e) override;
    // Escape leaves the name entry, or else closes the panel.
    bool keyPressed(const juce::KeyPress& key) override;

private:
    void layoutCards();
    void leaveNameEntry();
    void showLists(bool show);
    void deleteLater(const juce::String& name);

    UserPresetStore& store;
    juce::StringArray categories;
    int currentCategory = 0;
    int textLanguage = 1;
    std::vector<std::unique_ptr<juce::TextButton>> categoryButtons;
    juce::Viewport viewport;
    juce::Component cardContainer;
    std::vector<std::unique_ptr<Card>> cards;
    juce::TextButton closeButton{"X"};
    juce::TextEditor nameEditor;
    juce::TextButton saveButton{"Save"};
    juce::TextButton cancelButton{"X"};
    bool enteringName = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PresetPanel)
};
