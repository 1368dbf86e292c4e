/*
 * Exercises the right-click menu of the editor's controls as a user would, with mouse events sent
 * to a shown editor and menu rows found and pressed through their accessibility handlers. A test
 * right-clicks, lets the message loop run so that the menu opens, then reads or chooses a row.
 * Controller moves travel through processBlock(), and an editor tick follows before a learnt
 * mapping is checked. The tests share the desktop's pop-up windows, so the fixture closes menus
 * both before and after each one.
 */
#include "EditorFixture.h"
#include "EditorTestSupport.h"

#include "editor/controls/ControlMenu.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace
{
// Menus open, close and deliver their result through the message loop, so nothing of this shows
// until it has run.
void runLoop(int ms = 30)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

// The items of the open pop-up menus, found by the titles their rows give screen
// readers; choosing one presses it as a screen reader does.
std::vector<juce::Component*> openMenuItems()
{
    // Raw pointers into the open menus: they are good only until the message loop runs again and a
    // menu may close.
    std::vector<juce::Component*> items;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
    {
        auto* window = desktop.getComponent(i);
        // The shown editor is a desktop window as well; skipping it leaves the windows in which
        // menus appear.
        if (dynamic_cast<juce::AudioProcessorEditor*>(window) != nullptr)
            continue;
        // Held in a std::function because the lambda calls itself. Rows are collected depth first,
        // so a menu's items keep their order from top to bottom.
        std::function<void(juce::Component&)> walk = [&](juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* h = child->getAccessibilityHandler();
                    h != nullptr && h->getRole() == juce::AccessibilityRole::menuItem)
                    items.push_back(child);
                walk(*child);
            }
        };
        walk(*window);
    }
    return items;
}

juce::StringArray openMenuTexts()
{
    juce::StringArray texts;
    for (auto* item : openMenuItems())
        texts.add(item->getAccessibilityHandler()->getTitle());
    return texts;
}

// False if no open row has exactly this title, or if the row has no press action.
bool choose(const juce::String& text)
{
    for (auto* item : openMenuItems())
        if (auto* h = item->getAccessibilityHandler(); h->getTitle() == text)
        {
            // The result is kept before the loop runs, because that can close the menu and delete
            // the row together with its handler. For the same reason the function returns at once
            // instead of going on through the list.
            const bool pressed = h->getActions().invoke(juce::AccessibilityActionType::press);
            runLoop();
            return pressed;
        }
    return false;
}

// Tells whether a menu was open, which tests use as a check. The loop then runs so that the closed
// windows are gone before the next click.
bool closeMenus()
{
    const bool had = juce::PopupMenu::dismissAllActiveMenus();
    runLoop();
    return had;
}

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

// Member order matters: the settings folder comes before the processor that uses it, and shown
// comes after open, so the editor is taken off the screen before it is destroyed.
struct ControlMenu : ::testing::Test
{
    ScopedSettingsFolder settings;
    EditorFixture open;
    std::optional<OnScreen> shown;
    juce::AudioBuffer<float> buffer{2, blockSize};

    ControlMenu()
    {
        open.processor->prepareToPlay(sampleRate, blockSize);
        shown.emplace(*open.editor);
        // Starts without menus, since openMenuItems() would also find one left open by an earlier
        // test.
        closeMenus();
    }
    ~ControlMenu() override { closeMenus(); }

    VelmorSynthAudioProcessorEditor& editor() { return *open.editor; }
    velmor::MidiMapping& mapping() { return open.processor->getMidiMapping(); }
    juce::Component& control(const char* id) { return *editor().getControl(id); }

    void rightClick(juce::Component& c)
    {
        click(c, juce::ModifierKeys::rightButtonModifier);
        runLoop();
    }

    // Sends the controller at the start of one audio block, the way a host delivers it. The
    // mapping thus sees it in processBlock(), and learning still needs an editor tick to complete.
    void playController(int controller, int value, int channel = 1)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(channel, controller, value), 0);
        open.processor->processBlock(buffer, midi);
    }
};

// The menu of a control without a controller; a mapped one has a forget row after the learn row.
const juce::StringArray plainMenu{control_menu::learnText(), control_menu::resetText(),
                                  control_menu::saveMappingText()};
} // namespace

// Counts the gestures a parameter announces to the host.
struct GestureCount : juce::AudioProcessorParameter::Listener
{
    // Registers itself for its own lifetime, so it must be destroyed before the parameter.
    explicit GestureCount(juce::AudioProcessorParameter& p) : parameter(p) { parameter.addListener(this); }
    ~GestureCount() override { parameter.removeListener(this); }
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begun : ended); }
    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};

// A knob, a choice cell and the ARP switch each open the control's menu; the
// press that opens it neither turns the knob nor flips the switch, nor leaves
// the host a gesture that never ends.
TEST_F(ControlMenu, aRightClickOnAKnobAChoiceOrTheArpSwitchOpensTheControlsMenu)
{
    auto& knob = dynamic_cast<LabeledKnob&>(control("cutoff"));
    auto& choice = dynamic_cast<ChoiceCell&>(control("filter_type"));
    auto& arp = dynamic_cast<ButtonCell&>(control("arp_on"));
    // The click goes to the inner widget that the mouse would really hit, not to the cell around
    // it, so the menu has to open from there.
    const std::pair<const char*, juce::Component*> widgets[] = {
        {"cutoff", &knob.getSlider()}, {"filter_type", &choice.comboBox}, {"arp_on", &arp.button}};
    for (const auto& [id, widget] : widgets)
    {
        SCOPED_TRACE(id);
        const float before = open.plain(id);
        const GestureCount gestures(open.param(id));
        rightClick(*widget);
        EXPECT_EQ(openMenuTexts(), plainMenu);
        // True shows that the menu was still open, and closing it keeps its rows out of the next
        // round.
        EXPECT_TRUE(closeMenus());
        EXPECT_EQ(open.plain(id), before);
        EXPECT_EQ(gestures.begun, gestures.ended);
        // Equal counts alone would also allow a complete gesture; zero rules out even that.
        EXPECT_EQ(gestures.begun, 0);
        EXPECT_FALSE(open.processor->canUndo());
    }
    // The caption is the control's too.
    rightClick(knob.getLabel());
    EXPECT_EQ(openMenuTexts(), plainMenu);
}

// The left button still turns the knob, as one gesture.
TEST_F(ControlMenu, aLeftDragStillTurnsTheKnob)
{
    auto& slider = dynamic_cast<LabeledKnob&>(control("resonance")).getSlider();
    const GestureCount gestures(open.param("resonance"));
    auto* peer = slider.getPeer();
    ASSERT_NE(peer, nullptr);
    // Peer events use the window's coordinates, so the point is converted from the slider's. A
    // negative dy is upwards.
    const auto at = [&](int dy)
    {
        return peer->getComponent()
            .getLocalPoint(&slider, slider.getLocalBounds().getCentre().translated(0, dy))
            .toFloat();
    };
    const auto now = juce::Time::currentTimeMillis();
    const auto send = [&](juce::Point<float> p, juce::ModifierKeys mods, int t)
    {
        peer->handleMouseEvent(juce::MouseInputSource::InputSourceType::mouse, p, mods,
                               juce::MouseInputSource::defaultPressure, 0.0f, now + t);
    };
    send(at(0), juce::ModifierKeys::leftButtonModifier, 0);
    send(at(-20), juce::ModifierKeys::leftButtonModifier, 20);
    send(at(-40), juce::ModifierKeys::leftButtonModifier, 40);
    // No buttons held means a release, sent from the last drag position so that it adds no
    // movement.
    send(at(-40), juce::ModifierKeys(), 60);
    runLoop();
    // 10 is the default, as the reset test shows, so dragging up by 40 pixels must have raised it.
    EXPECT_GT(open.plain("resonance"), 10.0f);
    EXPECT_EQ(gestures.begun, 1);
    EXPECT_EQ(gestures.ended, 1);
}

TEST_F(ControlMenu, aRightClickBesideTheControlsKeepsTheFramesMenu)
{
    auto& canvas = editor().getCanvas();
    // A point near the canvas's left edge, outside the controls, where the frame's own menu has to
    // appear.
    click(canvas, juce::ModifierKeys::rightButtonModifier, juce::Point<int>(3, 500));
    runLoop();
    EXPECT_EQ(openMenuTexts(),
              juce::StringArray(juce::String::fromUTF8("Check for updates（更新を確認する）")));
}

// Learn, then the first controller that moves is the control's; the menu then
// offers to forget it, which leaves the parameter alone when it moves again.
TEST_F(ControlMenu, learnTakesTheNextControllerAndForgetReleasesIt)
{
    rightClick(control("cutoff"));
    ASSERT_TRUE(choose(control_menu::learnText()));
    EXPECT_EQ(mapping().learningParameter(), velmor::param::cutoff);

    playController(74, 0, 3); // any channel
    // The block only reports the controller; the tick is what turns it into a mapping and ends the
    // learn.
    open.tick();
    EXPECT_EQ(mapping().controllerFor(velmor::param::cutoff), 74);
    EXPECT_EQ(mapping().learningParameter(), velmor::MidiMapping::none);

    // Learnt on channel 3 but played on channel 1: the channel is not part of the mapping. The
    // value 127 reaches the top of the range, 20000.
    playController(74, 127);
    EXPECT_FLOAT_EQ(open.plain("cutoff"), 20000.0f);

    rightClick(control("cutoff"));
    const juce::StringArray mappedMenu{control_menu::learnText(), control_menu::forgetText(74),
                                       control_menu::resetText(), control_menu::saveMappingText()};
    EXPECT_EQ(openMenuTexts(), mappedMenu);
    ASSERT_TRUE(choose(control_menu::forgetText(74)));
    EXPECT_EQ(mapping().controllerFor(velmor::param::cutoff), velmor::MidiMapping::none);
    // A mapping still in force would pull cutoff down to the bottom of its range here.
    playController(74, 0);
    EXPECT_FLOAT_EQ(open.plain("cutoff"), 20000.0f);
}

TEST_F(ControlMenu, escapeOrChoosingLearnAgainCancelsALearn)
{
    rightClick(control("resonance"));
    ASSERT_TRUE(choose(control_menu::learnText()));
    ASSERT_EQ(mapping().learningParameter(), velmor::param::resonance);
    // Escape reaches the editor through the focused knob, as a key press does.
    dynamic_cast<LabeledKnob&>(control("resonance")).getSlider().grabKeyboardFocus();
    ASSERT_NE(editor().getPeer(), nullptr);
    editor().getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey));
    EXPECT_EQ(mapping().learningParameter(), velmor::MidiMapping::none);
    // A controller that moves after the cancel must not be picked up late, even with a tick to
    // complete it.
    playController(71, 64);
    open.tick();
    EXPECT_EQ(mapping().controllerFor(velmor::param::resonance), velmor::MidiMapping::none);

    rightClick(control("resonance"));
    ASSERT_TRUE(choose(control_menu::learnText()));
    rightClick(control("resonance"));
    // The learn row comes first and is ticked while its control waits; choosing it again then
    // cancels instead of starting over.
    EXPECT_TRUE(openMenuItems().front()->getAccessibilityHandler()->getCurrentState().isChecked());
    ASSERT_TRUE(choose(control_menu::learnText()));
    EXPECT_EQ(mapping().learningParameter(), velmor::MidiMapping::none);
}

// The waiting control is drawn as such, and no longer once it has its controller.
TEST_F(ControlMenu, theWaitingControlIsHighlightedUntilItLearns)
{
    open.tick();
    // Three pixels wider on each side, because the highlight is drawn outside the control's own
    // bounds.
    const auto area = control("vel_amp").getBounds().expanded(3);
    const auto plain = editor().getCanvas().createComponentSnapshot(area);
    mapping().startLearning(velmor::param::velAmp);
    open.tick();
    EXPECT_TRUE(editor().takeCanvasRepaints().intersects(area));
    const auto waiting = editor().getCanvas().createComponentSnapshot(area);
    // Measured within the snapshot: the middle of the top edge, at row 2. With the margin of 3
    // that is one pixel above the control.
    const auto corner = juce::Point<int>(area.getWidth() / 2, 2);
    EXPECT_NE(waiting.getPixelAt(corner.x, corner.y), plain.getPixelAt(corner.x, corner.y));

    playController(20, 10);
    open.tick();
    const auto learnt = editor().getCanvas().createComponentSnapshot(area);
    EXPECT_EQ(learnt.getPixelAt(corner.x, corner.y), plain.getPixelAt(corner.x, corner.y));
}

// Reset is one undo step, which undo takes back to the value before it.
TEST_F(ControlMenu, resetToDefaultIsOneUndoableStep)
{
    open.setPlain("resonance", 80.0f);
    // Brings the 80 into the state before the history is cleared, so that it cannot show up later
    // as a step of its own.
    open.flush();
    open.processor->getUndoManager().clearUndoHistory();
    rightClick(control("resonance"));
    ASSERT_TRUE(choose(control_menu::resetText()));
    EXPECT_FLOAT_EQ(open.plain("resonance"), 10.0f);
    EXPECT_TRUE(open.processor->canUndo());
    EXPECT_TRUE(open.processor->undo());
    EXPECT_FLOAT_EQ(open.plain("resonance"), 80.0f);
    // Nothing is left after one undo, so the reset was a single step.
    EXPECT_FALSE(open.processor->canUndo());
    EXPECT_TRUE(open.processor->redo());
    EXPECT_FLOAT_EQ(open.plain("resonance"), 10.0f);
}

TEST_F(ControlMenu, closingTheEditorEndsALearn)
{
    mapping().startLearning(velmor::param::glide);
    // The editor leaves the screen before it is destroyed, the same order as in the fixture's own
    // teardown.
    shown.reset();
    open.editor.reset();
    playController(5, 64);
    EXPECT_EQ(mapping().learningParameter(), velmor::MidiMapping::none);
    // Nothing is waiting to be completed either: the controller played after closing was not kept
    // for a later tick.
    EXPECT_FALSE(mapping().finishLearning());
    EXPECT_EQ(mapping().controllerFor(velmor::param::glide), velmor::MidiMapping::none);
}
