/*
 * Keeps the preset box, its menu, the badge and the A/B buttons in step with the processor, which
 * holds the current preset. INIT and the panel's load callbacks change the processor first and
 * then call refreshPresetBox, which reads the preset reference back and selects its row silently.
 * Stepping goes the other way: it selects a row with notification, and onPresetBoxChange does the
 * loading. The menu is a snapshot of the bank, the favourites and the user presets, so
 * rebuildPresetMenu has to run again when one of them changes.
 */
#include "PresetBar.h"

#include "PresetDrawing.h"
#include "PresetMenuItem.h"
#include "PresetMenuModel.h"
#include "editor/style/Palette.h"
#include "plugin/PluginIdentity.h"
#include "plugin/PluginProcessor.h"
#include "plugin/PresetRef.h"
#include "presets/Character.h"

namespace
{
juce::String jp(const char* utf8)
{
    // A plain juce::String constructor expects ASCII, so literals with Japanese text or a long
    // dash have to be decoded explicitly.
    return juce::String::fromUTF8(utf8);
}

// Counted in calls of tickCopyFlash, not in milliseconds.
constexpr int copyFlashLength = 18;

juce::PopupMenu::Item rowItem(const presetmenu::Entry& entry, std::unique_ptr<PresetMenuItem> component)
{
    juce::PopupMenu::Item item(entry.text);
    item.itemID = entry.id;
    item.isEnabled = true;
    // The item's customComponent is a reference-counted pointer, so the unique_ptr gives up its
    // ownership here; keeping both would delete the component twice.
    item.customComponent = component.release();
    return item;
}
} // namespace

// Processor, favourites and buttons are held by reference and must outlive this object. No button
// is wired until buildPresetBar and buildCompareBar run.
PresetBar::PresetBar(VelmorSynthAudioProcessor& p, FavoritesStore& favouritesToUse, Controls controlsToUse)
    : siteAddress(velmor::makerWebsite), processor(p), favourites(favouritesToUse), controls(controlsToUse)
{
    openUrl = [](const juce::URL& url) { url.launchInDefaultBrowser(); };
}

PresetBar::~PresetBar() = default;

bool PresetBar::isFactoryIndex(int program) const
{
    // Both counts bound the index, because it is used to read the bank table as well as to name a
    // program of the processor. Negative programs, which stand for no bank entry, fail the first
    // test.
    return program >= 0 && program < std::min(getNumFactoryPresets(), processor.getNumPrograms());
}

void PresetBar::buildPresetBar()
{
    presetBox.setJustificationType(juce::Justification::centred);
    presetBox.setTextWhenNothingSelected(jp("—"));
    rebuildPresetMenu();
    presetBox.onChange = [this] { onPresetBoxChange(); };
    // The name stays clear of the badge's pill and chips (the badge lies over the box).
    presetBadge.onLayoutChanged = [this] { presetBox.setTextSpan(presetBadge.freeTextSpan()); };

    controls.prevButton.setButtonText("<");
    controls.nextButton.setButtonText(">");
    controls.initButton.setButtonText("INIT");
    controls.prevButton.onClick = [this] { stepPreset(-1); };
    controls.nextButton.onClick = [this] { stepPreset(+1); };
    controls.initButton.onClick = [this]
    {
        processor.setCurrentProgram(std::min(0, processor.getNumPrograms() - 1));
        refreshPresetBox();
    };

    controls.siteButton.setButtonText("VELMOR");
    controls.siteButton.setTooltip(
        jp("VELMOR のほかのプラグインを見る（公式サイトが開きます。無料版がそろっています）"));
    controls.siteButton.onClick = [this]
    {
        // An empty address or an empty openUrl turns the click into nothing.
        if (siteAddress.isNotEmpty() && openUrl != nullptr)
            openUrl(juce::URL(siteAddress));
    };

    controls.presetsButton.onClick = [this] { openPresetPanel(); };

    // The toggle state shows whether the preset is a favourite, so a click must not flip it by
    // itself. Otherwise the star would change even when toggleCurrentFavourite returns early for a
    // preset outside the bank.
    controls.favouriteButton.setClickingTogglesState(false);
    controls.favouriteButton.setTooltip(
        jp("いまのプリセットをお気に入りにする／外す（プルダウンの「★ Favorites」から呼び出せる）"));
    controls.favouriteButton.onClick = [this] { toggleCurrentFavourite(); };
}

void PresetBar::buildCompareBar()
{
    controls.aButton.onClick = [this]
    {
        // toggleAB only flips between the slots, so the check keeps a click on the already active
        // side from switching away from it. The box is refreshed because the other slot may hold
        // another preset.
        if (processor.getABCompare().getActiveSlot() != 0)
            processor.toggleAB();
        updateCompareButtons();
        refreshPresetBox();
    };
    controls.bButton.onClick = [this]
    {
        if (processor.getABCompare().getActiveSlot() != 1)
            processor.toggleAB();
        updateCompareButtons();
        refreshPresetBox();
    };
    controls.copyButton.onClick = [this]
    {
        processor.getABCompare().copyToOther();
        // Starts the flash at full strength; tickCopyFlash counts it down from here, and a second
        // click during the flash restarts it.
        copyFlashTicks = copyFlashLength;
        updateCompareButtons();
    };
    controls.aButton.setTooltip(jp("A の設定に切り替える（2つの設定を聴き比べる）"));
    controls.bButton.setTooltip(jp("B の設定に切り替える（2つの設定を聴き比べる）"));
    controls.copyButton.setTooltip(jp("いまの設定を反対側へ写す（反対側は上書きされます。UNDO で戻せます）"));
    updateCompareButtons();
}

void PresetBar::createPresetPanel(juce::Component& editor)
{
    presetPanel = std::make_unique<PresetPanel>(processor.getUserPresets());
    auto* panel = presetPanel.get();
    panel->onPresetsChanged = [this] { rebuildPresetMenu(); };
    panel->onLoadFactory = [this](int index)
    {
        // The index is clamped to the existing programs: 40 with 30 programs loads 29. The inner
        // max keeps the upper bound at 0 when there are no programs, since jlimit needs its bounds
        // in order.
        processor.setCurrentProgram(juce::jlimit(0, std::max(processor.getNumPrograms() - 1, 0), index));
        refreshPresetBox();
    };
    panel->onLoadUser = [this](const juce::String& name)
    {
        processor.loadUserPreset(name);
        refreshPresetBox();
    };
    panel->onUserPresetSaved = [this](const juce::String& name) { processor.markUserPreset(name); };
    // The painters and the load callbacks capture this. The panel is owned by this object and so
    // does not outlive what they use.
    panel->factoryCardPainter = [this](juce::Graphics& g, juce::Rectangle<int> r, int index)
    { paintFactoryCard(g, r, index); };
    panel->userCardPainter = [this](juce::Graphics& g, juce::Rectangle<int> r, const juce::String& name)
    { paintUserCard(g, r, name); };
    editor.addChildComponent(*panel);
}

void PresetBar::tickCopyFlash()
{
    // The step from 1 to 0 still updates the buttons, and that last update restores the plain idle
    // colour. After it, ticks cost nothing.
    if (copyFlashTicks > 0)
    {
        --copyFlashTicks;
        updateCompareButtons();
    }
}

void PresetBar::updateBadge()
{
    const auto ref = processor.currentPresetRef();
    auto& state = processor.getParameterState();
    // A factory preset is described by its bank entry, anything else by the current parameters. A
    // sound that is neither factory nor user preset gets an empty text, which makes the badge
    // leave out its pill.
    if (isFactoryIndex(ref.program))
    {
        const auto& preset = getFactoryPresets()[static_cast<size_t>(ref.program)];
        presetBadge.setSound(getFactoryPresetCategory(ref.program),
                             character::featuresFromPreset(state, preset));
        return;
    }
    presetBadge.setSound(ref.program == velmor::PresetRef::userPreset ? juce::String("My") : juce::String(),
                         character::featuresFromParameters(state));
}

void PresetBar::rebuildPresetMenu()
{
    // Clearing silently matters: a notification would run onPresetBoxChange in the middle of the
    // rebuild.
    presetBox.clear(juce::dontSendNotification);
    favourites.reload();
    auto& state = processor.getParameterState();
    auto& store = processor.getUserPresets();
    presetmenu::Inputs inputs;
    const int n = std::min(getNumFactoryPresets(), processor.getNumPrograms());
    const auto& groups = character::soundGroups();
    // Position i holds the features of factory preset i. They are computed once and used twice,
    // for the group membership below and for the menu rows in addMenuEntries.
    std::vector<character::Features> bankFeatures;
    // The max guards the cast, which would turn a negative count into a huge size.
    bankFeatures.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
    {
        const auto& preset = getFactoryPresets()[static_cast<size_t>(i)];
        bankFeatures.push_back(character::featuresFromPreset(state, preset));
        const auto info = character::analyse(bankFeatures.back());
        std::uint32_t membership = 0;
        // Bit g is set when the preset belongs to group g, so membership in groups 0 and 3 gives 1
        // + 8 = 9. The limit of 32 keeps the shift within the width of the mask.
        for (size_t g = 0; g < groups.size() && g < 32; ++g)
            if (groups[g].contains(info))
                membership |= 1u << g;
        inputs.bank.push_back({getFactoryPresetName(i), getFactoryPresetCategory(i), membership});
    }
    for (const auto& group : groups)
        inputs.groupTitles.add(group.title);
    inputs.favourites = favourites.getNames();
    inputs.userPresets = store.getPresetNames();

    juce::PopupMenu root;
    addMenuEntries(root, presetmenu::buildMenu(inputs), bankFeatures);
    *presetBox.getRootMenu() = std::move(root);

    lastPresetProgram = -99;
    lastPresetUser = {};
    // The clear above dropped the selection, so the current preset has to be selected again among
    // the new rows.
    refreshPresetBox();
}

// Turns the entries into menu items, calling itself for submenus. The entries may be gone once the
// menu is built, so whatever the row callbacks need later is captured by value or refers to the
// processor's long-lived objects.
void PresetBar::addMenuEntries(juce::PopupMenu& menu, const std::vector<presetmenu::Entry>& entries,
                               const std::vector<character::Features>& bankFeatures)
{
    auto& state = processor.getParameterState();
    auto& store = processor.getUserPresets();
    for (const auto& entry : entries)
    {
        switch (entry.type)
        {
        case presetmenu::Entry::Type::separator:
            menu.addSeparator();
            break;
        case presetmenu::Entry::Type::note:
            menu.addSectionHeader(entry.text);
            break;
        case presetmenu::Entry::Type::submenu:
        {
            juce::PopupMenu sub;
            addMenuEntries(sub, entry.children, bankFeatures);
            menu.addSubMenu(entry.text, sub);
            break;
        }
        case presetmenu::Entry::Type::row:
        {
            const auto choice = entry.choice();
            std::unique_ptr<PresetMenuItem> component;
            if (choice.loadsFactory())
            {
                // A factory row finds its features by bank index, so bankFeatures must cover each
                // index that the entries carry.
                const int index = choice.index;
                component = std::make_unique<PresetMenuItem>(
                    entry.text, bankFeatures[static_cast<size_t>(index)], entry.accent,
                    [this, index] { return processor.currentPresetRef().program == index; },
                    favourites.isFavorite(entry.text));
            }
            else
            {
                const auto name = entry.text;
                component = std::make_unique<PresetMenuItem>(
                    name,
                    PresetMenuItem::FeatureSource(
                        [&state, &store, name]
                        { return character::featuresFromState(state, store.getPresetState(name)); }),
                    entry.accent,
                    [this, name]
                    {
                        const auto ref = processor.currentPresetRef();
                        // The program number alone says only that some user preset is current, so
                        // the name has to match too.
                        return ref.program == velmor::PresetRef::userPreset && ref.userName == name;
                    },
                    favourites.isFavorite(name));
            }
            menu.addItem(rowItem(entry, std::move(component)));
            break;
        }
        }
    }
}

void PresetBar::onPresetBoxChange()
{
    const auto choice = presetmenu::decodeId(presetBox.getSelectedId());
    if (choice.loadsFactory())
    {
        processor.setCurrentProgram(choice.index);
    }
    else if (choice.kind == presetmenu::RowKind::user)
    {
        // The names are read afresh, since the list may have changed after the menu was built. An
        // index beyond the listed part loads nothing.
        const auto names = processor.getUserPresets().getPresetNames();
        if (choice.index < presetmenu::listedUserCount(names.size()))
            processor.loadUserPreset(names[choice.index]);
    }
    // Runs even if nothing was loaded, which puts the box back on the preset the processor
    // reports.
    refreshPresetBox();
}

// Selects the row of the processor's current preset. The selection is always silent here: with a
// notification, onPresetBoxChange would load the preset again and call back into this method.
void PresetBar::refreshPresetBox()
{
    const auto ref = processor.currentPresetRef();
    lastPresetProgram = ref.program;
    lastPresetUser = ref.userName;
    if (ref.program >= 0)
    {
        presetBox.setSelectedId(presetmenu::factoryId(ref.program), juce::dontSendNotification);
        return;
    }
    if (ref.program == velmor::PresetRef::userPreset)
    {
        const auto names = processor.getUserPresets().getPresetNames();
        const int k = names.indexOf(ref.userName);
        // indexOf gives -1 for a name that is not stored. That case and an index without a listed
        // row both become noneId, so the box falls back to showing the name as text.
        const int id = k >= 0 && k < presetmenu::listedUserCount(names.size()) ? presetmenu::userId(k)
                                                                               : presetmenu::noneId;
        presetBox.setSelectedId(id, juce::dontSendNotification);
        // A preset saved since the menu was built has no row yet: show its name.
        if (id == presetmenu::noneId || presetBox.getSelectedId() != id)
            presetBox.setText(ref.userName, juce::dontSendNotification);
        return;
    }
    presetBox.setSelectedId(presetmenu::noneId, juce::dontSendNotification);
}

// Moves from the row selected in the box, not from the processor's program. The synchronous
// notification makes onPresetBoxChange load the new preset before this returns; noneId leaves
// everything as it is.
void PresetBar::stepPreset(int delta)
{
    const int id = presetmenu::steppedId(presetBox.getSelectedId(), processor.getNumPrograms(),
                                         processor.getUserPresets().getPresetNames().size(), delta);
    if (id != presetmenu::noneId)
        presetBox.setSelectedId(id, juce::sendNotificationSync);
}

void PresetBar::updateCompareButtons()
{
    const int active = processor.getABCompare().getActiveSlot();
    auto other = palette::compareIdle;
    // The flash tints the inactive side, the one the copy went to. The mix is 0.8 at 18 ticks, 0.4
    // at 9 and nothing at 0; stopping at 0.8 keeps it distinct from the active side.
    if (copyFlashTicks > 0)
        other = palette::compareIdle.interpolatedWith(palette::compareOn,
                                                      static_cast<float>(copyFlashTicks) * 0.8f /
                                                          static_cast<float>(copyFlashLength));
    controls.aButton.setColour(juce::TextButton::buttonColourId, active == 0 ? palette::compareOn : other);
    controls.bButton.setColour(juce::TextButton::buttonColourId, active == 0 ? other : palette::compareOn);
    controls.copyButton.setButtonText(active == 0 ? "A>B" : "B>A");
}

void PresetBar::toggleCurrentFavourite()
{
    const auto ref = processor.currentPresetRef();
    if (!isFactoryIndex(ref.program))
        return;
    // The name identifies the favourite and is kept across the rebuild, which is needed because
    // the menu rows carry the favourite mark.
    const auto name = getFactoryPresetName(ref.program);
    favourites.toggleFavorite(name);
    rebuildPresetMenu();
    // Asked only after the rebuild, which reloads the favourites, so the star shows the reloaded
    // state.
    controls.favouriteButton.setToggleState(favourites.isFavorite(name), juce::dontSendNotification);
}

void PresetBar::openPresetPanel()
{
    // Before createPresetPanel has run there is nothing to open. The language is handed over at
    // each opening, so a changed panelLanguage takes effect then.
    if (presetPanel == nullptr)
        return;
    presetPanel->setTextLanguage(panelLanguage);
    presetPanel->showPanel();
}

namespace
{
// Lays out one row from the left: icon, gap, chips, with the star taken from the right end. Each
// piece takes at most the width that is left, so w never drops below zero. A favourite card 200
// wide gives 56 to the icon, 8 to the gap, 18 to the star and 118 to the chips.
void paintCard(juce::Graphics& g, juce::Rectangle<int> area, const character::Features& features,
               bool favourite)
{
    auto r = area.toFloat();
    float x = r.getX(), w = r.getWidth();
    const float y = r.getY(), h = r.getHeight();
    const auto info = character::analyse(features);

    const float f = std::min(w, 56.0f);
    // The icon keeps its size of 56 and is centred on its share. In a card 40 wide it starts 8
    // left of the area and overhangs equally on both sides.
    drawShapeIcon(g, {x + (f - 56.0f) * 0.5f, y + (h - 22.0f) * 0.5f, 56.0f, 22.0f}, features,
                  juce::Colour(character::shapeTag(info.shape).colour));
    x += f;
    w -= f;
    const float gap = std::min(w, 8.0f);
    x += gap;
    w -= gap;
    if (favourite)
    {
        const float s = std::min(w, 18.0f);
        drawStar(g, {x + w - s + (s - 16.0f) * 0.5f, y + (h - 16.0f) * 0.5f, 16.0f, 16.0f}, true,
                 palette::accentGold);
        w -= s;
    }
    drawTagChips(g, {x, y + (h - 17.0f) * 0.5f, w, 17.0f}, character::makeTags(info, 3), 10.0f);
}
} // namespace

void PresetBar::paintFactoryCard(juce::Graphics& g, juce::Rectangle<int> area, int bankIndex)
{
    // The bank size alone is the limit here, as painting reads the table and does not select a
    // program.
    if (bankIndex < 0 || bankIndex >= getNumFactoryPresets())
        return;
    const auto& preset = getFactoryPresets()[static_cast<size_t>(bankIndex)];
    paintCard(g, area, character::featuresFromPreset(processor.getParameterState(), preset),
              favourites.isFavorite(getFactoryPresetName(bankIndex)));
}

void PresetBar::paintUserCard(juce::Graphics& g, juce::Rectangle<int> area, const juce::String& name)
{
    auto& state = processor.getParameterState();
    // The stored state is looked up by name at each paint; no features are kept between paints.
    paintCard(g, area, character::featuresFromState(state, processor.getUserPresets().getPresetState(name)),
              favourites.isFavorite(name));
}
