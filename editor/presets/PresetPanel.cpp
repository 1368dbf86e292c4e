/*
 * Runs the preset overlay, which is either browsing cards or asking for a name, with enteringName
 * telling the two apart. showPanel is the way in: it rebuilds the category buttons, then
 * showCategory replaces the cards of the chosen page. Card clicks go out through the callbacks and
 * hide the panel, while the save tile switches to the name entry, which ends in confirmSave or
 * cancelSaveEntry. Painting and child placement both take their rectangles from
 * presetpanel::layoutPanel, so they agree. Deleting is put off to a later message, because it
 * destroys the card that asked for it.
 */
#include "PresetPanel.h"

#include "PanelGeometry.h"
#include "PresetDrawing.h"
#include "editor/style/Palette.h"
#include "presets/FactoryBank.h"
#include "presets/UserPresetStore.h"

namespace
{
const juce::String userCategory{"My Presets"};
const juce::String saveTileTitle{"+ Save Current"};
const juce::String namePrompt{"Enter preset name"};
} // namespace

PresetPanel::PresetPanel(UserPresetStore& userStore) : store(userStore)
{
    setWantsKeyboardFocus(true);
    viewport.setScrollBarsShown(true, false);
    viewport.setScrollBarThickness(10);
    // false leaves ownership with the panel: cardContainer is a member, and the viewport must not
    // delete it.
    viewport.setViewedComponent(&cardContainer, false);
    addAndMakeVisible(viewport);

    // Closing only hides the panel. The chosen category and any unfinished name entry remain until
    // showPanel resets the entry.
    closeButton.onClick = [this] { setVisible(false); };
    addAndMakeVisible(closeButton);

    nameEditor.setJustification(juce::Justification::centredLeft);
    nameEditor.setColour(juce::TextEditor::backgroundColourId, palette::nameEntryBackground);
    nameEditor.setColour(juce::TextEditor::textColourId, palette::white);
    nameEditor.setColour(juce::TextEditor::outlineColourId, palette::panelBoxOutline);
    nameEditor.setColour(juce::TextEditor::focusedOutlineColourId, palette::accentBlue);
    nameEditor.onReturnKey = [this] { confirmSave(); };
    nameEditor.onEscapeKey = [this] { cancelSaveEntry(); };
    saveButton.onClick = [this] { confirmSave(); };
    cancelButton.onClick = [this] { cancelSaveEntry(); };
    // addChildComponent leaves these three hidden; beginSaveEntry makes them visible.
    addChildComponent(nameEditor);
    addChildComponent(saveButton);
    addChildComponent(cancelButton);

    setVisible(false);
}

PresetPanel::~PresetPanel()
{
    // Cards go before their container.
    cards.clear();
}

// Ends the name entry but does not bring the lists back. Callers follow it with showLists(true),
// or the panel would stay empty.
void PresetPanel::leaveNameEntry()
{
    enteringName = false;
    nameEditor.setVisible(false);
    saveButton.setVisible(false);
    cancelButton.setVisible(false);
}

void PresetPanel::showLists(bool show)
{
    for (auto& button : categoryButtons)
        button->setVisible(show);
    viewport.setVisible(show);
}

void PresetPanel::showPanel()
{
    // The panel may have been hidden in the middle of a name entry, so that state is dropped and
    // the lists are shown again below.
    leaveNameEntry();
    rebuildCategories();
    // This check needs the fresh category list, so it comes after the rebuild.
    if (currentCategory < 0 || currentCategory >= categories.size())
        currentCategory = 0;
    showLists(true);
    showCategory(currentCategory);
    setVisible(true);
    toFront(true);
    resized();
}

void PresetPanel::rebuildCategories()
{
    for (auto& button : categoryButtons)
        removeChildComponent(button.get());
    categoryButtons.clear();

    categories.clear();
    // Categories appear in the order of their first preset in the bank; false makes the comparison
    // case-sensitive.
    for (int i = 0; i < getNumFactoryPresets(); ++i)
        categories.addIfNotAlreadyThere(getFactoryPresetCategory(i), false);
    // Added last and without a duplicate check, because showCategory recognises the user page by
    // its being the last index.
    categories.add(userCategory);

    for (int k = 0; k < categories.size(); ++k)
    {
        auto button = std::make_unique<juce::TextButton>(categories[k]);
        button->setColour(juce::TextButton::buttonColourId, palette::categoryButton);
        button->setColour(juce::TextButton::buttonOnColourId, palette::categoryButtonOn);
        button->setColour(juce::TextButton::textColourOffId, palette::secondaryText);
        button->setColour(juce::TextButton::textColourOnId, palette::white);
        button->onClick = [this, k]
        {
            if (k >= 0 && k < categories.size())
                showCategory(k);
            repaint();
        };
        addAndMakeVisible(*button);
        categoryButtons.push_back(std::move(button));
    }
    // The number of buttons may have changed, so the new ones need bounds.
    resized();
}

// Destroys all cards and builds those of the given page, so it must not be called directly from a
// card's own callback. The name editor and the category buttons are not cards and may call it.
void PresetPanel::showCategory(int index)
{
    currentCategory = index;
    for (auto& card : cards)
        cardContainer.removeChildComponent(card.get());
    cards.clear();

    if (index == categories.size() - 1)
    {
        for (const auto& name : store.getPresetNames())
        {
            auto card = std::make_unique<Card>();
            card->title = name;
            card->colour = palette::accentUser;
            card->deletable = true;
            if (userCardPainter != nullptr)
                card->paintContent = [this, name](juce::Graphics& g, juce::Rectangle<int> r)
                {
                    // The painter is tested again here because it can be replaced or cleared after
                    // the card was made.
                    if (userCardPainter != nullptr)
                        userCardPainter(g, r, name);
                };
            card->onClick = [this, name]
            {
                if (onLoadUser != nullptr)
                    onLoadUser(name);
                setVisible(false);
            };
            // Deletes by name, not by position, so a list that changes before the message runs
            // cannot redirect it to another preset.
            card->onDelete = [this, name] { deleteLater(name); };
            cards.push_back(std::move(card));
        }
        // The save tile comes after the user cards, so the page has one card even when no presets
        // are stored.
        auto tile = std::make_unique<Card>();
        tile->title = saveTileTitle;
        tile->isAddCard = true;
        tile->onClick = [this] { beginSaveEntry(); };
        cards.push_back(std::move(tile));
    }
    else if (index >= 0 && index < categories.size())
    {
        const auto colour = juce::Colour(presetpanel::categoryColour(index));
        for (int i = 0; i < getNumFactoryPresets(); ++i)
        {
            // The whole bank is scanned and each card keeps its bank index. If a category holds
            // bank entries 4 and 9, its second card loads 9, not 1.
            if (getFactoryPresetCategory(i) != categories[index])
                continue;
            auto card = std::make_unique<Card>();
            card->title = getFactoryPresetName(i);
            card->colour = colour;
            if (factoryCardPainter != nullptr)
                card->paintContent = [this, i](juce::Graphics& g, juce::Rectangle<int> r)
                {
                    if (factoryCardPainter != nullptr)
                        factoryCardPainter(g, r, i);
                };
            card->onClick = [this, i]
            {
                if (onLoadFactory != nullptr)
                    onLoadFactory(i);
                setVisible(false);
            };
            cards.push_back(std::move(card));
        }
    }

    for (auto& card : cards)
        cardContainer.addAndMakeVisible(*card);
    // Without dontSendNotification the toggle could set off the button's click handler, which
    // calls showCategory again.
    for (size_t k = 0; k < categoryButtons.size(); ++k)
        categoryButtons[k]->setToggleState(static_cast<int>(k) == currentCategory,
                                           juce::dontSendNotification);
    viewport.setViewPosition(0, 0);
    layoutCards();
}

void PresetPanel::deleteLater(const juce::String& name)
{
    // The card that asked is destroyed when the page is rebuilt, so the work
    // waits for a later turn of the message loop.
    juce::MessageManager::callAsync(
        [safe = juce::Component::SafePointer<PresetPanel>(this), name]
        {
            // The pointer turns null if the panel was destroyed before this message arrived.
            if (safe == nullptr)
                return;
            // A second click on the same corner queues a second delete; finding
            // the preset already gone is no failed write.
            const bool listed = safe->store.getPresetNames().contains(name);
            if (!safe->store.deletePreset(name) && listed)
                safe->showSaveFailed();
            // The failure handler and onPresetsChanged run outside code that could destroy the
            // panel, so the pointer is tested again after each.
            if (safe == nullptr)
                return;
            if (safe->onPresetsChanged != nullptr)
                safe->onPresetsChanged();
            // Refreshes the page shown now, which may differ from the one where the delete was
            // clicked.
            if (safe != nullptr)
                safe->showCategory(safe->currentCategory);
        });
}

void PresetPanel::beginSaveEntry()
{
    // Set before resized, which places the editor and its buttons only while this flag is true.
    enteringName = true;
    showLists(false);
    nameEditor.clear();
    nameEditor.setTextToShowWhenEmpty(namePrompt, palette::secondaryText);
    saveButton.setButtonText("Save");
    nameEditor.setVisible(true);
    saveButton.setVisible(true);
    cancelButton.setVisible(true);
    resized();
    nameEditor.toFront(false);
    // A component must be showing to take keyboard focus, so this follows setVisible.
    nameEditor.grabKeyboardFocus();
    repaint();
}

void PresetPanel::confirmSave()
{
    // Trimming turns a name of only spaces into an empty one, which closes the entry without
    // saving.
    const auto name = nameEditor.getText().trim();
    leaveNameEntry();
    if (name.isNotEmpty())
    {
        if (store.savePreset(name))
        {
            if (onUserPresetSaved != nullptr)
                onUserPresetSaved(name);
        }
        else
        {
            showSaveFailed();
        }
        // Runs after a failed save too, so listeners reload in both cases.
        if (onPresetsChanged != nullptr)
            onPresetsChanged();
    }
    showLists(true);
    // Rebuilds the page so that a newly saved preset gets its card.
    showCategory(currentCategory);
    resized();
    repaint();
}

void PresetPanel::cancelSaveEntry()
{
    // The cards were only hidden, so showing them is enough; the typed text is cleared when the
    // next entry begins.
    leaveNameEntry();
    showLists(true);
    repaint();
}

void PresetPanel::showSaveFailed()
{
    // A handler set here replaces the message box instead of running in addition to it.
    if (onSaveFailed != nullptr)
    {
        onSaveFailed();
        return;
    }
    juce::AlertWindow::showAsync(
        juce::MessageBoxOptions()
            .withIconType(juce::MessageBoxIconType::WarningIcon)
            .withTitle("Could not save presets")
            .withMessage("Writing to the file failed. Please check the free disk space "
                         "and the write permission for the folder.")
            .withButton("OK")
            .withAssociatedComponent(this),
        nullptr);
}

void PresetPanel::resized()
{
    const auto geometry =
        presetpanel::layoutPanel(getWidth(), getHeight(), static_cast<int>(categoryButtons.size()));
    closeButton.setBounds(geometry.closeButton);
    for (size_t k = 0; k < categoryButtons.size(); ++k)
        categoryButtons[k]->setBounds(geometry.categoryButtons[k]);
    viewport.setBounds(geometry.viewport);
    // Must follow viewport.setBounds, because the grid is computed from the viewport's size.
    layoutCards();
    if (enteringName)
    {
        nameEditor.setBounds(geometry.nameEditor);
        saveButton.setBounds(geometry.saveButton);
        cancelButton.setBounds(geometry.cancelButton);
    }
}

void PresetPanel::layoutCards()
{
    const auto grid =
        presetpanel::layoutCards(viewport.getWidth(), viewport.getHeight(), static_cast<int>(cards.size()));
    for (size_t k = 0; k < cards.size(); ++k)
        cards[k]->setBounds(grid.cards[k]);
    cardContainer.setSize(grid.containerWidth, grid.containerHeight);
}

void PresetPanel::paint(juce::Graphics& g)
{
    const auto geometry =
        presetpanel::layoutPanel(getWidth(), getHeight(), static_cast<int>(categoryButtons.size()));
    const auto box = geometry.box.toFloat();
    // Darkens the whole component behind the box to about 62 percent black.
    g.fillAll(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x9e)));
    g.setColour(palette::panelBox);
    g.fillRoundedRectangle(box, 12.0f);
    g.setColour(palette::panelBoxOutline);
    // The half-pixel inset keeps the 1-pixel outline within the box.
    g.drawRoundedRectangle(box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1.0f,
                           box.getHeight() - 1.0f, 12.0f, 1.0f);

    g.setColour(palette::white);
    g.setFont(presetFont(18.0f, true));
    g.drawText("Presets", juce::Rectangle<float>(box.getX() + 20.0f, box.getY() + 14.0f, 300.0f, 26.0f),
               juce::Justification::centredLeft, true);

    if (!enteringName)
    {
        g.setColour(palette::panelDivider);
        g.fillRect(geometry.divider);
        return;
    }
    const int bw = geometry.box.getWidth(), bh = geometry.box.getHeight();
    g.setColour(palette::panelBox.withAlpha(static_cast<juce::uint8>(0xf0)));
    // Covers the area below the title, leaving a 2-pixel margin at the sides and bottom: in a box
    // 600 high the fill starts at 50, is 548 high and ends at 598.
    g.fillRect(juce::Rectangle<int>(geometry.box.getX() + 2, geometry.box.getY() + 50, std::max(bw - 4, 0),
                                    std::max(std::max(bh - 48, 0) - 4, 0)));
    g.setColour(palette::white);
    g.setFont(presetFont(14.0f, true));
    g.drawText(namePrompt,
               juce::Rectangle<float>(static_cast<float>(getWidth() / 2 - 220),
                                      static_cast<float>(getHeight() / 2 - 48), 440.0f, 22.0f),
               juce::Justification::centredLeft, true);
}

void PresetPanel::mouseUp(const juce::MouseEvent& e)
{
    // Only the box is read from this layout, so no category buttons are asked for.
    const auto box = presetpanel::layoutPanel(getWidth(), getHeight(), 0).box;
    if (!box.contains(e.getPosition()))
        setVisible(false);
}

bool PresetPanel::keyPressed(const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;
    if (enteringName)
        cancelSaveEntry();
    else
        setVisible(false);
    return true;
}
