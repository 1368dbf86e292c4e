/*
 * Drives a whole editor and checks that layout, bindings, undo, focus order, macro glow, hints,
 * the favourite star, accessibility and repainting hold together. The fixture stops the editor's
 * timer, so work done on a tick happens only when a test asks for it, and parameter edits reach
 * the undo history only after flush() or on the state's own timer. Clicks sent with triggerClick()
 * are posted, so the message loop has to run before their effect is read. Two tests take their
 * list of expected controls from the section table, and the last one uses a recording subclass in
 * a window instead of the fixture.
 */
#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "TestEnvironment.h"
#include "editor/sections/SectionTable.h"
#include "presets/FactoryBank.h"
#include "presets/FavoritesStore.h"

#include <gtest/gtest.h>

namespace
{
using editor_layout::Slot;
using testing_support::EditorFixture;

// One expected control with the section it belongs to. The def pointer leads into the section
// table or to the octave definition and is not owned; the section text is kept because it forms
// part of the accessible title.
struct ControlRef
{
    juce::String id;
    juce::String section; // empty for the octave cell
    const sections::ControlDef* def;
};

// Lists the controls in section-table order with the octave cell last. The order is part of the
// result: the focus test compares it with the traversal order. The arpeggio display is left out,
// as it is not among the controls the editor keeps by id.
std::vector<ControlRef> allControls()
{
    std::vector<ControlRef> out;
    for (const auto& s : sections::sectionTable())
        for (const auto& c : s.controls)
            if (c.kind != sections::ControlKind::arpDisplay)
                out.push_back({sections::text(c.paramId), sections::text(s.title), &c});
    out.push_back({"octave", {}, &sections::octaveControl()});
    return out;
}

juce::KeyPress key(int code, int mods)
{
    return juce::KeyPress(code, juce::ModifierKeys(mods), 0);
}

juce::Colour pixel(EditorFixture& f, juce::Point<int> p)
{
    return f.editor->getCanvas().createComponentSnapshot({p.x, p.y, 1, 1}).getPixelAt(0, 0);
}
} // namespace

TEST(Editor, FixedComponentsAndControlsSitWhereTheLayoutSays)
{
    EditorFixture f;
    // Rows whose slot has no component are passed over. The loop after this one names five slots
    // that must have one, so those cannot drop out unnoticed.
    for (const auto& row : editor_layout::fixedBounds)
        if (auto* c = f.editor->getSlotComponent(row.slot))
        {
            EXPECT_EQ(c->getBounds(), row.rect()) << row.name;
            EXPECT_EQ(c->getParentComponent(), &f.editor->getCanvas()) << row.name;
        }
    for (auto slot :
         {Slot::undoButton, Slot::redoButton, Slot::favouriteButton, Slot::octaveCell, Slot::keyboard})
        EXPECT_NE(f.editor->getSlotComponent(slot), nullptr);

    EXPECT_EQ(f.editor->getControl("volume")->getBounds(), juce::Rectangle<int>(1388, 718, 76, 118));
    EXPECT_EQ(f.editor->getControl("octave"), f.editor->getSlotComponent(Slot::octaveCell));

    auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*>(f.editor->getSlotComponent(Slot::keyboard));
    ASSERT_NE(keyboard, nullptr);
    // Notes 36 to 96 are five octaves and one more C: 5 * 7 + 1 = 36 white keys across 1306 units,
    // about 36.3 each.
    EXPECT_FLOAT_EQ(keyboard->getKeyWidth(), 1306.0f / 36.0f);
    EXPECT_EQ(keyboard->getLowestVisibleKey(), 36);
    EXPECT_EQ(keyboard->getRangeStart(), 36);
    EXPECT_EQ(keyboard->getRangeEnd(), 96);
    EXPECT_FALSE(keyboard->getWantsKeyboardFocus());
    EXPECT_EQ(keyboard->findColour(juce::MidiKeyboardComponent::keyDownOverlayColourId).getARGB(),
              0xbf8b7bf0u);

    // Section titles never take a click: it reaches the panel beneath.
    for (const auto& s : f.editor->getSections().getSections())
        EXPECT_EQ(f.editor->getCanvas().getComponentAt(s->titleLabel.getBounds().getCentre()),
                  &f.editor->getCanvas())
            << s->title;
}

// Every key of the on-screen keyboard is whole: no scroll arrow and no resize
// corner lies over a key at the smallest or the largest size, and the buttons
// beside the keys still reach the whole range from A0 to C8.
TEST(Editor, KeyboardKeysAreWholeAndTheWindowButtonsReachTheWholeRange)
{
    EditorFixture f;
    auto* keyboard = dynamic_cast<juce::MidiKeyboardComponent*>(f.editor->getSlotComponent(Slot::keyboard));
    ASSERT_NE(keyboard, nullptr);
    auto& down = dynamic_cast<juce::Button&>(*f.editor->getSlotComponent(Slot::keyboardDown));
    auto& up = dynamic_cast<juce::Button&>(*f.editor->getSlotComponent(Slot::keyboardUp));
    juce::ResizableCornerComponent* corner = nullptr;
    // The resize corner is a child of the editor, not of the canvas, so its bounds have to be
    // converted before they can be compared with the keys.
    for (auto* child : f.editor->getChildren())
        if (auto* c = dynamic_cast<juce::ResizableCornerComponent*>(child))
            corner = c;
    ASSERT_NE(corner, nullptr);

    // Brings keys, buttons and corner into canvas units and compares them there. The keyboard's
    // bounds are widened and the other areas shrunk by 0.01, so that float rounding and shared
    // edges do not count as a clipped or covered key.
    const auto checkKeysAreWhole = [&](const juce::String& when)
    {
        auto& canvas = f.editor->getCanvas();
        const auto cornerArea = canvas.getLocalArea(f.editor.get(), corner->getBounds().toFloat());
        for (int note = keyboard->getRangeStart(); note <= keyboard->getRangeEnd(); ++note)
        {
            const auto key = canvas.getLocalArea(keyboard, keyboard->getRectangleForKey(note));
            EXPECT_TRUE(keyboard->getBounds().toFloat().expanded(0.01f).contains(key))
                << when << " note " << note;
            for (const auto* other :
                 {static_cast<juce::Component*>(&down), static_cast<juce::Component*>(&up)})
                EXPECT_FALSE(other->getBounds().toFloat().reduced(0.01f).intersects(key))
                    << when << " " << note;
            EXPECT_FALSE(cornerArea.reduced(0.01f).intersects(key))
                << when << " note " << note << " under the resize corner";
        }
        // A scroll arrow at the left end would be the component found at this point, so finding
        // the keyboard itself shows that there is none.
        EXPECT_EQ(keyboard->getComponentAt(keyboard->getLocalBounds().getCentre().withX(1)), keyboard)
            << when;
    };
    for (const int width : {740, 1924})
    {
        f.editor->setSize(width, width * 936 / 1480);
        f.editor->applyScale();
        checkKeysAreWhole(juce::String(width) + " wide");
    }

    struct Step
    {
        juce::Button* button;
        int start, end;
    };
    // The steps run on from each other, starting at 36. A click moves the window by an octave from
    // C to C, within 21 to 108. From 24 a full octave down would be 12, so the window stops at 21;
    // going up from there returns to 24, not 33. The repeated rows show that a further click at
    // either end changes nothing.
    const Step steps[] = {{&down, 24, 84}, {&down, 21, 81}, {&down, 21, 81}, {&up, 24, 84},
                          {&up, 36, 96},   {&up, 48, 108},  {&up, 48, 108}};
    for (const auto& step : steps)
    {
        step.button->triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        EXPECT_EQ(keyboard->getRangeStart(), step.start);
        EXPECT_EQ(keyboard->getRangeEnd(), step.end);
        int whites = 0;
        for (int note = step.start; note <= step.end; ++note)
            whites += juce::MidiMessage::isMidiNoteBlack(note) ? 0 : 1;
        EXPECT_EQ(whites, 36) << "the window keeps its 36 white keys";
        checkKeysAreWhole("window from " + juce::String(step.start));
    }
    EXPECT_FALSE(up.isEnabled());
}

// Moving each control moves its parameter, one undo puts it back, and the
// control carries its tooltip and an accessible name of section and caption.
TEST(Editor, EveryControlIsBoundToItsParameterWithTooltipAndTitle)
{
    EditorFixture f;
    auto& undo = f.processor->getUndoManager();
    const auto controls = allControls();
    ASSERT_EQ(f.editor->getControlsById().size(), controls.size());

    for (const auto& c : controls)
    {
        SCOPED_TRACE(c.id.toStdString());
        auto* component = f.editor->getControl(c.id);
        ASSERT_NE(component, nullptr);
        const auto tooltip = sections::text(c.def->tooltip);
        const auto caption = sections::text(c.def->label);
        // Section and caption are joined unless that would repeat a word or leave a gap: FILTER
        // and CUTOFF give "FILTER CUTOFF", while the octave cell, which has no section, is plain
        // "OCTAVE".
        const auto title = c.section.isEmpty() || c.section == caption ? caption : c.section + " " + caption;
        auto& param = f.param(c.id);
        const float before = param.getValue();
        // Starts each control with an empty history, so the undo below can only take back this
        // control's change.
        undo.clearUndoHistory();

        if (auto* knob = dynamic_cast<LabeledKnob*>(component))
        {
            auto& s = knob->getSlider();
            EXPECT_EQ(s.getTooltip(), tooltip);
            EXPECT_EQ(knob->getLabel().getTooltip(), tooltip);
            EXPECT_EQ(s.getTitle(), title);
            EXPECT_EQ(s.getTextFromValue(s.getValue()), param.getCurrentValueAsText());
            const double target = s.getValue() == s.getMaximum() ? s.getMinimum() : s.getMaximum();
            s.setValue(target, juce::sendNotificationSync);
        }
        else if (auto* choice = dynamic_cast<ChoiceCell*>(component))
        {
            auto& box = choice->comboBox;
            EXPECT_EQ(box.getTooltip(), tooltip);
            EXPECT_EQ(box.getTitle(), title);
            EXPECT_EQ(box.getText(), param.getCurrentValueAsText());
            EXPECT_EQ(box.getNumItems(), param.getNumSteps());
            // Goes from the first item to the last and from any other to the first, which is a
            // change as long as there are two items.
            box.setSelectedItemIndex(box.getSelectedItemIndex() == 0 ? box.getNumItems() - 1 : 0,
                                     juce::sendNotificationSync);
        }
        else if (auto* cell = dynamic_cast<ButtonCell*>(component))
        {
            auto& b = cell->button;
            EXPECT_EQ(b.getTooltip(), tooltip);
            EXPECT_EQ(b.getTitle(), title);
            b.setToggleState(!b.getToggleState(), juce::sendNotificationSync);
            EXPECT_EQ(b.getButtonText(), "ON");
        }
        else
        {
            ADD_FAILURE() << "unexpected control type";
            continue;
        }

        EXPECT_NE(param.getValue(), before);
        // Writes the change into the state tree now; otherwise undo() could run before there is a
        // step to take back.
        f.flush();
        EXPECT_TRUE(undo.undo());
        EXPECT_FLOAT_EQ(param.getValue(), before);
    }

    // The table's texts are decoded as UTF-8, not read as Latin-1.
    auto* cutoff = dynamic_cast<LabeledKnob*>(f.editor->getControl("cutoff"));
    ASSERT_NE(cutoff, nullptr);
    EXPECT_TRUE(cutoff->getSlider().getTooltip().startsWith(juce::String::fromUTF8("どこから")));
}

TEST(Editor, HostSwitchingArpShowsOnAndOff)
{
    EditorFixture f;
    auto* cell = dynamic_cast<ButtonCell*>(f.editor->getControl("arp_on"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->button.getButtonText(), "OFF");
    // No tick follows the change: the button's text must follow the parameter directly, also when
    // the change comes from the host and not from a click.
    f.setPlain("arp_on", 1.0f);
    EXPECT_EQ(cell->button.getButtonText(), "ON");
    f.setPlain("arp_on", 0.0f);
    EXPECT_EQ(cell->button.getButtonText(), "OFF");
}

TEST(Editor, KeyboardFocusMovesThroughTheSectionsInReadingOrder)
{
    EditorFixture f;
    juce::StringArray expected;
    for (const auto& c : allControls())
        expected.add(c.id);

    juce::StringArray visited;
    // Walks up from each focusable component to the control that holds it. A component outside the
    // controls reaches the root without a match and adds nothing. Only neighbouring repeats are
    // merged, so a control visited again later would still show up as a difference.
    for (auto* c : juce::KeyboardFocusTraverser().getAllComponents(f.editor.get()))
        for (auto* p = c; p != nullptr; p = p->getParentComponent())
            if (const auto it =
                    std::find_if(f.editor->getControlsById().begin(), f.editor->getControlsById().end(),
                                 [p](const auto& e) { return e.second == p; });
                it != f.editor->getControlsById().end())
            {
                // A knob's editable value box follows its knob.
                if (visited.isEmpty() || visited[visited.size() - 1] != it->first)
                    visited.add(it->first);
                break;
            }
    EXPECT_EQ(visited, expected) << visited.joinIntoString(" ");
}

TEST(Editor, GlideIsDimmedInPolyOnly)
{
    EditorFixture f;
    auto* glide = dynamic_cast<LabeledKnob*>(f.editor->getControl("glide"));
    ASSERT_NE(glide, nullptr);

    // Mode 0 is entered again after leaving it, so both directions of the change are covered;
    // modes 1 and 2 leave the knob usable.
    const std::vector<std::pair<float, bool>> steps{{0.0f, true}, {1.0f, false}, {0.0f, true}, {2.0f, false}};
    for (const auto& [mode, dimmed] : steps)
    {
        f.setPlain("play_mode", mode);
        f.tick();
        EXPECT_EQ(glide->isDimmed(), dimmed) << "mode " << mode;
        EXPECT_EQ(glide->getSlider().isEnabled(), !dimmed);
        EXPECT_NEAR(glide->getAlpha(), dimmed ? 0.45f : 1.0f, 1.0f / 255.0f);
    }
}

TEST(Editor, UndoKeysNeedCtrl)
{
    EditorFixture f;
    auto& cutoff = dynamic_cast<LabeledKnob*>(f.editor->getControl("cutoff"))->getSlider();
    const float original = f.plain("cutoff");
    cutoff.setValue(500.0, juce::sendNotificationSync);
    f.flush();
    const float edited = f.plain("cutoff");
    ASSERT_NE(edited, original);

    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    const auto shift = juce::ModifierKeys::shiftModifier;
    struct Step
    {
        juce::KeyPress press;
        bool handled;
        float expected;
    };
    // Each row starts from the state the row before left behind, so the order counts. A key the
    // editor does not use must return false as well as change nothing, so that it can pass on, for
    // example to the host.
    const std::vector<Step> steps{
        {key('Z', 0), false, edited},           // plain Z does nothing
        {key('Z', ctrl), true, original},       // undo
        {key('Z', ctrl | shift), true, edited}, // redo
        {key('Z', ctrl), true, original},       // undo
        {key('Y', ctrl), true, edited},         // redo
        {key('X', ctrl), false, edited},        // any other key passes
        {key('Y', 0), false, edited},
    };
    for (const auto& s : steps)
    {
        EXPECT_EQ(f.editor->keyPressed(s.press), s.handled) << s.press.getTextDescription();
        EXPECT_FLOAT_EQ(f.plain("cutoff"), s.expected) << s.press.getTextDescription();
    }

    // An A/B switch is undone by the same key.
    f.processor->toggleAB();
    ASSERT_EQ(f.processor->getABCompare().getActiveSlot(), 1);
    EXPECT_TRUE(f.editor->keyPressed(key('Z', ctrl)));
    EXPECT_EQ(f.processor->getABCompare().getActiveSlot(), 0);
}

TEST(Editor, UndoAndRedoButtonsFollowTheHistory)
{
    EditorFixture f;
    auto* undoButton = dynamic_cast<juce::Button*>(f.editor->getSlotComponent(Slot::undoButton));
    auto* redoButton = dynamic_cast<juce::Button*>(f.editor->getSlotComponent(Slot::redoButton));
    ASSERT_TRUE(undoButton && redoButton);
    f.processor->getUndoManager().clearUndoHistory();
    f.tick();
    EXPECT_FALSE(undoButton->isEnabled());
    EXPECT_FALSE(redoButton->isEnabled());

    dynamic_cast<LabeledKnob*>(f.editor->getControl("resonance"))
        ->getSlider()
        .setValue(80.0, juce::sendNotificationSync);
    f.flush();
    f.tick();
    EXPECT_TRUE(undoButton->isEnabled());
    EXPECT_FALSE(redoButton->isEnabled());

    undoButton->triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(50);
    f.tick();
    EXPECT_FALSE(undoButton->isEnabled());
    EXPECT_TRUE(redoButton->isEnabled());
}

TEST(Editor, MacroGlowWaitsForTheFirstTickThenLightsAndFades)
{
    EditorFixture f;
    // Macros far from centre when the editor opens: nothing glows.
    f.setPlain("easy_space", 80.0f);
    f.setPlain("easy_bright", -60.0f);
    // The first tick only takes note of where the macros stand; a later tick lights controls when
    // a macro has moved since.
    f.tick();
    EXPECT_TRUE(f.editor->getGlowCounters().empty());

    auto* reverb = f.editor->getControl("reverb_mix");
    // Two units left of the knob, outside its bounds, so the pixel shows the glow around the knob
    // without the knob's own drawing.
    const juce::Point<int> edge{reverb->getX() - 2, reverb->getBounds().getCentreY()};
    const auto unlit = pixel(f, edge);

    // Only easy_space moves, from 80 to 20, so its four targets light up. The macro easy_bright
    // lights nothing, though it still stands far from centre at -60.
    f.setPlain("easy_space", 20.0f);
    f.tick();
    EXPECT_EQ(f.editor->getGlowCounters().size(), 4u);
    for (const auto* id : {"reverb_mix", "chorus_mix", "unison_width", "delay_mix"})
        EXPECT_EQ(f.editor->getGlowCounters().count(id), 1u) << id;
    EXPECT_NE(pixel(f, edge), unlit);

    // The lighting tick counts too: after 1 + 43 = 44 ticks the four still glow, and the 45th
    // clears them. At 33 ms a tick that is about 1.5 s.
    f.tick(43);
    EXPECT_EQ(f.editor->getGlowCounters().size(), 4u);
    f.tick();
    EXPECT_TRUE(f.editor->getGlowCounters().empty());
    EXPECT_EQ(pixel(f, edge), unlit);
}

TEST(Editor, HintsFollowTheSound)
{
    EditorFixture f;
    f.tick();
    const auto first = f.editor->getHintIds();
    EXPECT_FALSE(first.isEmpty());
    for (const auto& id : first)
        EXPECT_NE(f.editor->getControl(id), nullptr) << id;

    // A different sound asks for different knobs.
    const auto& bank = getFactoryPresets();
    bool changed = false;
    for (int i = 1; i < (int)bank.size() && !changed; ++i)
    {
        f.processor->setCurrentProgram(i);
        f.tick();
        changed = f.editor->getHintIds() != first;
    }
    EXPECT_TRUE(changed);
}

TEST(Editor, FavouriteStarFollowsThePreset)
{
    const auto name = getFactoryPresetName(2);
    FavoritesStore store;
    // Toggled only when it is not a favourite yet, since a toggle would otherwise remove it.
    if (!store.isFavorite(name))
    {
        ASSERT_TRUE(store.toggleFavorite(name));
    }

    {
        // Opened after the store was written, so the favourite is there from the start. The inner
        // scope closes the editor again before the store changes once more.
        EditorFixture f;
        auto* star = dynamic_cast<juce::Button*>(f.editor->getSlotComponent(Slot::favouriteButton));
        ASSERT_NE(star, nullptr);

        f.processor->setCurrentProgram(2);
        f.tick();
        EXPECT_TRUE(star->isEnabled());
        EXPECT_TRUE(star->getToggleState());

        f.processor->setCurrentProgram(3);
        f.tick();
        EXPECT_TRUE(star->isEnabled());
        EXPECT_FALSE(star->getToggleState());

        // A ValueTree is a reference to shared data, so writing through this copy does not work on
        // a separate duplicate.
        auto tree = f.processor->getParameterState().state;
        f.processor->setCurrentProgram(2);
        // With a user preset the star is disabled and off, even though program 2, a favourite, was
        // selected just before.
        velmor::writePresetRef({velmor::PresetRef::userPreset, "Mine"}, tree, nullptr);
        f.tick();
        EXPECT_FALSE(star->isEnabled());
        EXPECT_FALSE(star->getToggleState());

        velmor::writePresetRef({999, {}}, tree, nullptr);
        f.tick();
        EXPECT_FALSE(star->isEnabled());
    }
    store.toggleFavorite(name);
}

// What a screen reader hears for a control: its name and its value as text.
TEST(Editor, ScreenReadersHearNameAndValue)
{
    EditorFixture f;
    // JUCE hands out an accessibility handler only for a component that is in a native window, so
    // the editor has to be shown. Declared after the fixture, this object is destroyed before the
    // editor is.
    const testing_support::OnScreen shown(*f.editor);
    f.setPlain("cutoff", 1200.0f);
    f.setPlain("filter_type", 2.0f);

    struct Case
    {
        const char* id;
        const char* title;
    };
    for (const auto& c : {Case{"cutoff", "FILTER CUTOFF"}, Case{"filter_type", "FILTER TYPE"},
                          Case{"arp_on", "ARP"}, Case{"octave", "OCTAVE"}})
    {
        auto* control = f.editor->getControl(c.id);
        juce::Component* target = nullptr;
        if (auto* knob = dynamic_cast<LabeledKnob*>(control))
            target = &knob->getSlider();
        else if (auto* choice = dynamic_cast<ChoiceCell*>(control))
            target = &choice->comboBox;
        else if (auto* button = dynamic_cast<ButtonCell*>(control))
            target = &button->button;
        ASSERT_NE(target, nullptr) << c.id;
        auto* handler = target->getAccessibilityHandler();
        ASSERT_NE(handler, nullptr) << c.id;
        // A combo box's name is its selected text, so its own name is its description.
        const bool isCombo = handler->getRole() == juce::AccessibilityRole::comboBox;
        EXPECT_EQ(isCombo ? handler->getDescription() : handler->getTitle(), c.title);
        if (auto* value = handler->getValueInterface())
            EXPECT_EQ(value->getCurrentValueAsString(), f.param(c.id).getCurrentValueAsText()) << c.id;
        else
            EXPECT_TRUE(handler->getActions().contains(juce::AccessibilityActionType::toggle)) << c.id;
    }
}

TEST(Editor, TwoProcessorsKeepTheirEditorsApart)
{
    EditorFixture a, b;
    auto* cutoffA = dynamic_cast<LabeledKnob*>(a.editor->getControl("cutoff"));
    auto* cutoffB = dynamic_cast<LabeledKnob*>(b.editor->getControl("cutoff"));
    ASSERT_TRUE(cutoffA && cutoffB);
    const float before = b.plain("cutoff");
    cutoffA->getSlider().setValue(300.0, juce::sendNotificationSync);
    a.tick();
    b.tick();
    EXPECT_NEAR(a.plain("cutoff"), 300.0f, 1.0f);
    EXPECT_EQ(b.plain("cutoff"), before);
}

namespace
{
// Records the area of every canvas paint.
class PaintRecordingEditor : public VelmorSynthAudioProcessorEditor
{
public:
    using VelmorSynthAudioProcessorEditor::VelmorSynthAudioProcessorEditor;

    // Notes the clip area first, then paints as usual, so the editor under test still draws
    // normally. The clip is the part of the canvas being repainted, in canvas units.
    void paintCanvas(juce::Graphics& g) override
    {
        painted.push_back(g.getClipBounds());
        VelmorSynthAudioProcessorEditor::paintCanvas(g);
    }

    std::vector<juce::Rectangle<int>> painted;
};
} // namespace

// A steady tick repaints at most the displays and the meter; the whole canvas
// only while a hint changes or a glow fades.
TEST(Editor, SteadyTicksLeaveTheCanvasAlone)
{
    VelmorSynthAudioProcessor processor;
    PaintRecordingEditor editor(processor);
    editor.stopTimer();
    const testing_support::OnScreen shown(editor);
    // A tooltip that comes up under a pointer left resting on a control (the
    // earlier tests click through the window) repaints what it covers: the
    // pointer is moved off the window first.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition({2500.0f, 1550.0f});
    const auto settle = [&]
    {
        for (int i = 0; i < 5; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
    };
    // Forgets earlier paints, then gives the message loop 5 ms after each tick so that one tick's
    // repaints can be delivered before the next tick adds its own. The final settle collects late
    // ones.
    const auto tickAndSettle = [&](int ticks)
    {
        editor.painted.clear();
        for (int i = 0; i < ticks; ++i)
        {
            editor.editorTimerTick();
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
        }
        settle();
    };

    // Gets the work of the first ticks out of the way. No macro has moved, so no glow may be
    // fading while paints are counted.
    tickAndSettle(2);
    ASSERT_TRUE(editor.getGlowCounters().empty());
    // The display server's first exposures of the new window may come late on
    // a busy machine: wait until nothing paints without a tick.
    for (int quiet = 0; quiet < 50; ++quiet)
    {
        // Each round listens for about 100 ms, and there are at most 50 of them, so the wait ends
        // after roughly 5 s.
        editor.painted.clear();
        settle();
        if (editor.painted.empty())
            break;
    }

    // The displays, the meter and the arpeggio strip, which the tick repaints too.
    auto live = editor_layout::bounds(Slot::waveDisplay).getUnion(editor_layout::bounds(Slot::outputMeter));
    // getUnion gives the smallest rectangle around both areas, so live also covers whatever lies
    // between the displays; a paint in there does not count as outside.
    for (auto* c : editor.getCanvas().getChildren())
        if (dynamic_cast<ArpDisplay*>(c) != nullptr)
            live = live.getUnion(c->getBounds());
    tickAndSettle(10);
    // A repaint at a fractional scale is rounded outwards by up to one unit.
    // One stray paint of the window from the display server is allowed; a
    // tick that repaints more than the live area shows in every tick.
    const auto outside = std::count_if(editor.painted.begin(), editor.painted.end(),
                                       [&](const auto& r) { return !live.expanded(1).contains(r); });
    EXPECT_LE(outside, 1) << "paints outside the displays in 10 ticks";

    // Wine 8 paints a window once and never again (its repaints wait for a
    // display refresh it does not signal), so the change shows only elsewhere.
    if (testing_support::runningUnderWine())
        return;
    processor.getParameterState().getParameter("easy_space")->setValueNotifyingHost(0.9f);
    tickAndSettle(1);
    const auto reverb = editor.getControl("reverb_mix")->getBounds();
    // One paint has to cover the whole knob. This also proves that recording works, so the ticks
    // above were not found quiet merely because nothing was being recorded.
    EXPECT_TRUE(std::any_of(editor.painted.begin(), editor.painted.end(),
                            [&](const auto& r) { return r.contains(reverb); }));
}
