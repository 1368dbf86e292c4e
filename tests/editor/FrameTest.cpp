/*
 * Checks how the plug-in editor's window gets its size, scale, menus and tooltips, from pure
 * arithmetic up to frames shown on a real display. The sizing and settings-file functions are
 * first tested alone with fixed numbers; the frame tests then expect the same numbers from a live
 * TestFrame. Each frame test has its own settings folder and processor, so a saved window file
 * can't reach the next test. Timer ticks are called by hand and clicks go through the window's
 * peer, which is why a test that clicks first puts its frame on the desktop.
 */
#include "EditorTestSupport.h"
#include "editor/frame/WindowSettings.h"
#include "editor/frame/WindowSizing.h"

#include <gtest/gtest.h>

using testing_support::click;
using testing_support::describe;
using testing_support::OnScreen;
using testing_support::ScopedSettingsFolder;
using testing_support::TestFrame;

namespace
{
// Closes every open pop-up menu; true when there was one. The menu windows go
// away on the message loop, so it runs a moment.
bool closeMenus()
{
    // The answer has to be taken here, since the message loop below clears the menus away. Tests
    // use the call both as a check and as clean-up: a second call in a row finds nothing and
    // returns false.
    const auto hadMenus = juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(30);
    return hadMenus;
}

// The windows on the desktop, less the drop shadows the framework gives a menu
// on Windows (windows of their own that ignore the mouse).
int openWindows()
{
    // A desktop component without a peer still counts as a window. Tests compare the count with an
    // earlier one instead of a fixed number, so windows that were already open don't matter.
    auto& desktop = juce::Desktop::getInstance();
    int count = 0;
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* peer = desktop.getComponent(i)->getPeer();
            peer == nullptr || (peer->getStyleFlags() & juce::ComponentPeer::windowIgnoresMouseClicks) == 0)
            ++count;
    return count;
}

// One call of firstSize and the size it must return. An empty workArea stands for a display that
// isn't known, and then no shrinking takes place.
struct FirstSizeCase
{
    double scale;
    bool fromFile;
    std::optional<juce::Rectangle<int>> workArea;
    int width, height;
};

TEST(WindowSizing, FirstSizeFollowsScaleAndWorkArea)
{
    // Sizes start from the design of 1480 x 936 times the scale, rounded: 0.85 gives 1258 x 795.6,
    // so 796. A scale from the file may use 90 % of the area's height, the default one 65 %. For
    // 1920 x 1040 that is 0.65 * 1040 = 676 high, and 676 * 1480 / 936 = 1069 wide. For 1366 x 728
    // the limit is 0.9 * 728 = 655 high, hence 1036 wide.
    const FirstSizeCase cases[] = {
        {1.3, true, juce::Rectangle<int>(0, 0, 2560, 1600), 1924, 1217}, // set directly, above the
                                                                         // constrainer
        {0.5, true, juce::Rectangle<int>(0, 0, 2560, 1600), 740, 468},
        {0.85, false, std::nullopt, 1258, 796},
        {0.85, false, juce::Rectangle<int>(0, 0, 1920, 1040), 1069, 676}, // too high for 65 % of the area
        {1.0, true, juce::Rectangle<int>(0, 0, 1366, 728), 1036, 655},    // too wide, then too high
        {0.85, false, juce::Rectangle<int>(0, 0, 800, 600), 740, 468},    // never below the minimum
    };
    for (const auto& c : cases)
    {
        const auto size = window_sizing::firstSize(c.scale, c.fromFile, c.workArea);
        EXPECT_EQ(size, juce::Point<int>(c.width, c.height)) << "scale " << c.scale;
    }
}

// The area is divided by the display scale before the share is taken, and the aspect ratio is
// kept. The third argument picks the larger share of a saved scale, as in firstSize.
TEST(WindowSizing, FitToDisplayShrinksOnlyWhatDoesNotFit)
{
    const juce::Rectangle<int> area(0, 0, 2560, 1600);
    EXPECT_EQ(window_sizing::fitToDisplay({1258, 796}, 1.0, false, area), juce::Point<int>(1258, 796));
    // At a display scale of 2 the window takes twice the room: 65 % of 1600 / 2 = 520 high.
    EXPECT_EQ(window_sizing::fitToDisplay({1258, 796}, 2.0, false, area), juce::Point<int>(822, 520));
    // 1600 / 2 = 800, of which 90 % is 720 high, and 720 * 1480 / 936 = 1138 wide.
    EXPECT_EQ(window_sizing::fitToDisplay({1924, 1217}, 2.0, true, area), juce::Point<int>(1138, 720));
    // 65 % of 1600 / 4 is only 260 high, so the minimum size wins even though it exceeds the
    // share.
    EXPECT_EQ(window_sizing::fitToDisplay({1258, 796}, 4.0, false, area), juce::Point<int>(740, 468));
    EXPECT_EQ(window_sizing::fitToDisplay({1258, 796}, 2.0, false, std::nullopt),
              juce::Point<int>(1258, 796));
}

// A window of its own adds a title bar and borders: with them the window must
// still fit the work area (a saved scale of 1.0 on a 1080-pixel screen).
TEST(WindowSizing, TheWholeWindowWithItsFrameFitsTheWorkArea)
{
    // 90 % of 1040 is exactly 936, so the content alone just fits and any further shrinking below
    // comes from the frame.
    const juce::Rectangle<int> area(0, 0, 1920, 1040);
    EXPECT_EQ(window_sizing::fitToDisplay({1480, 936}, 1.0, true, area), juce::Point<int>(1480, 936));
    // The last argument is the room the window's frame takes. It is subtracted from the whole
    // area, not from the 90 % share: 1040 - 104 = 936 leaves the size as it is, while a share of
    // the remainder would have cut it to 842.
    EXPECT_EQ(window_sizing::fitToDisplay({1480, 936}, 1.0, true, area, {0, 104}),
              juce::Point<int>(1480, 936));
    // 1040 - 106 = 934 is now below the share's 936, so the height drops by 2 and the width
    // follows: 934 * 1480 / 936 = 1477.
    EXPECT_EQ(window_sizing::fitToDisplay({1480, 936}, 1.0, true, area, {4, 106}),
              juce::Point<int>(1477, 934));
    EXPECT_EQ(window_sizing::fitToDisplay({1480, 936}, 1.0, true, area, {0, 206}),
              juce::Point<int>(1319, 834));

    struct Case
    {
        juce::Rectangle<int> outer;
        juce::Point<int> shift;
    };
    // The area spans y from 30 to 1080, so a window at y = 116 with a height of 966 ends at 1082
    // and must move up by 2. A window that is too tall goes to y = 30 and sticks out at the
    // bottom, which keeps its title bar within reach.
    const juce::Rectangle<int> work(0, 30, 1920, 1050); // a panel above
    const Case cases[] = {
        {{100, 116, 1480, 966}, {0, -2}},    // 2 pixels below the bottom edge
        {{100, 60, 1480, 966}, {0, 0}},      // inside
        {{-20, 10, 1480, 966}, {20, 20}},    // above and left of the area
        {{600, 80, 1480, 966}, {-160, 0}},   // past the right edge
        {{100, 200, 1480, 1100}, {0, -170}}, // taller than the area: the top edge wins
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_sizing::shiftIntoArea(c.outer, work), c.shift) << c.outer.toString();
}

// The smaller of width / 1480 and height / 936 is the scale, so the whole canvas stays visible in
// a window of another shape. Callers must check for an empty result before using it, unless they
// know that both sides are above zero.
TEST(WindowSizing, CanvasScaleIsUniformAndEmptyForAZeroSize)
{
    EXPECT_FLOAT_EQ(*window_sizing::canvasScale(1480, 936), 1.0f);
    EXPECT_FLOAT_EQ(*window_sizing::canvasScale(740, 900), 0.5f);  // limited by the width
    EXPECT_FLOAT_EQ(*window_sizing::canvasScale(1480, 468), 0.5f); // limited by the height
    EXPECT_FALSE(window_sizing::canvasScale(0, 936).has_value());
    EXPECT_FALSE(window_sizing::canvasScale(1480, 0).has_value());
}

// The accepted range is 0.5 to 1.3 with both ends included. A value outside it is dropped, not
// clamped: 1.31 yields no scale at all instead of 1.3. The root element's name plays no part, but
// the attribute must be there and hold a usable number.
TEST(WindowSettings, ReadsAValidScaleFromAnyRootElement)
{
    const ScopedSettingsFolder settings;
    const struct
    {
        const char* xml;
        std::optional<double> scale;
    } cases[] = {
        {"<VelmorWindow scale=\"1.3\"/>", 1.3},
        {"<VelmorWindow scale=\"0.5\"/>", 0.5},
        {"<VelmorWindow scale=\"0.49\"/>", std::nullopt},
        {"<VelmorWindow scale=\"1.31\"/>", std::nullopt},
        {"<SomethingElse scale=\"0.9\"/>", 0.9},
        {"<VelmorWindow/>", std::nullopt},
        {"<VelmorWindow scale=\"wide\"/>", std::nullopt},
        {"<VelmorWindow scale=\"nan\"/>", std::nullopt},
        {"not xml at all <", std::nullopt},
    };
    for (const auto& c : cases)
    {
        settings.writeWindowFile(c.xml);
        EXPECT_EQ(window_settings::readScale(settings.windowFile()), c.scale) << c.xml;
    }
    // A missing file gives the same empty result as a broken one, so callers need only one
    // fallback.
    settings.windowFile().deleteFile();
    EXPECT_FALSE(window_settings::readScale(settings.windowFile()).has_value());
}

TEST(WindowSettings, WritesTheFrameworksXmlWithTheScaleOnly)
{
    const ScopedSettingsFolder settings;
    // The folder "sub" doesn't exist yet, so writing must also create the parent folders, as on a
    // first run.
    const auto file = settings.folder.getChildFile("sub").getChildFile("Window.xml");
    ASSERT_TRUE(window_settings::writeScale(file, 1.0));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n")) << text;
    EXPECT_TRUE(text.contains("<VelmorWindow scale=\"1.0\"/>")) << text;
    EXPECT_EQ(window_settings::readScale(file), 1.0);
}

// The order of the members matters: the settings folder is redirected before the processor is
// built and restored only after the processor is gone, so the processor never lives without the
// redirection.
class FrameTest : public ::testing::Test
{
protected:
    ScopedSettingsFolder settings;
    VelmorSynthAudioProcessor processor;
};

// A rejected scale behaves like a missing file: the frame opens at its default of 0.85 and reports
// that the scale didn't come from the file. For 0.9 the height is 936 * 0.9 = 842.4, so 842.
TEST_F(FrameTest, FirstSizeComesFromTheSavedScaleOrTheDefault)
{
    const struct
    {
        const char* xml;
        int width, height;
        bool fromFile;
    } cases[] = {
        {"<VelmorWindow scale=\"1.3\"/>", 1924, 1217, true},
        {"<VelmorWindow scale=\"0.5\"/>", 740, 468, true},
        {"<VelmorWindow scale=\"0.49\"/>", 1258, 796, false},
        {"<VelmorWindow scale=\"1.31\"/>", 1258, 796, false},
        {"<Other scale=\"0.9\"/>", 1332, 842, true},
        {nullptr, 1258, 796, false},
    };
    for (const auto& c : cases)
    {
        if (c.xml != nullptr)
            settings.writeWindowFile(c.xml);
        else
            settings.windowFile().deleteFile();
        // The file must be in place before this line, because the size is settled while the frame
        // is being constructed.
        TestFrame frame(processor);
        EXPECT_EQ(frame.getWidth(), c.width) << (c.xml ? c.xml : "no file");
        EXPECT_EQ(frame.getHeight(), c.height) << (c.xml ? c.xml : "no file");
        EXPECT_EQ(frame.isScaleFromFile(), c.fromFile);
    }
}

// The frame adds its controls to itself first; setting up the canvas then moves them over. Only
// direct children change parent, so the nested one stays in its group. Bounds remain in design
// units, and the canvas's transform alone does the scaling.
TEST_F(FrameTest, InitialisingMovesControlsOntoTheScaledCanvas)
{
    TestFrame frame(processor);
    auto& canvas = frame.getCanvas();
    EXPECT_EQ(frame.control.getParentComponent(), &canvas);
    EXPECT_EQ(frame.group.getParentComponent(), &canvas);
    EXPECT_EQ(frame.nested.getParentComponent(), &frame.group);
    EXPECT_TRUE(frame.control.isVisible());
    EXPECT_EQ(canvas.getBounds(), juce::Rectangle<int>(0, 0, 1480, 936));
    EXPECT_EQ(frame.control.getBounds(), juce::Rectangle<int>(100, 100, 92, 96));

    // The width decides here: 1258 / 1480 = 0.85, while the rounded-up height gives 796 / 936 =
    // 0.8504.
    const auto s = 1258.0f / 1480.0f;
    // Transforms are compared as text with five decimals, which hides float noise and makes a
    // failure readable.
    EXPECT_EQ(describe(canvas.getTransform()), describe(juce::AffineTransform::scale(s)));
    EXPECT_EQ(frame.overlay.getBounds(), frame.getLocalBounds());

    auto* constrainer = frame.getConstrainer();
    ASSERT_NE(constrainer, nullptr);
    EXPECT_EQ(constrainer->getMinimumWidth(), 740);
    EXPECT_EQ(constrainer->getMinimumHeight(), 468);
    EXPECT_EQ(constrainer->getMaximumWidth(), 1924);
    // 936 * 1.3 = 1216.8 is cut to 1216 here, whereas the first size rounds it to 1217. The two
    // numbers differ on purpose in these tests.
    EXPECT_EQ(constrainer->getMaximumHeight(), 1216);
    EXPECT_DOUBLE_EQ(constrainer->getFixedAspectRatio(), 1480.0 / 936.0);
    EXPECT_TRUE(frame.isResizable());
    EXPECT_TRUE(frame.getWantsKeyboardFocus());
    EXPECT_TRUE(frame.isTimerRunning());
    EXPECT_EQ(frame.getTimerInterval(), 33);
}

// A scale of zero would make a transform that can't be inverted, and mapping mouse positions into
// the canvas needs the inverse. The second resize shows that the frame recovers once it has a real
// size again.
TEST_F(FrameTest, AZeroSizeKeepsTheLastScaleInsteadOfASingularOne)
{
    TestFrame frame(processor);
    const auto before = frame.getCanvas().getTransform();
    frame.setSize(0, 0);
    EXPECT_FALSE(frame.getCanvas().getTransform().isSingularity());
    EXPECT_EQ(describe(frame.getCanvas().getTransform()), describe(before));
    frame.setSize(740, 468);
    EXPECT_EQ(describe(frame.getCanvas().getTransform()), describe(juce::AffineTransform::scale(0.5f)));
}

// Every frame sits in a block of its own, so the file is examined after the editor has closed. A
// size change counts as the user's only when the frame is on screen and didn't make the change
// itself.
TEST_F(FrameTest, WindowFileIsWrittenOnlyAfterTheUserResized)
{
    {
        TestFrame frame(processor);
        // Declared after the frame so that it is destroyed first: the window leaves the desktop
        // while the component still exists.
        const OnScreen shown(frame);
        for (int i = 0; i < 8; ++i)
            frame.timerCallback(); // the settle ticks fit and rescale on their own
    }
    EXPECT_FALSE(settings.windowFile().exists()) << "open and close alone wrote the file";

    {
        TestFrame frame(processor);
        frame.setSize(1184, 749); // not on screen: not the user's doing
    }
    EXPECT_FALSE(settings.windowFile().exists());

    {
        TestFrame frame(processor);
        const OnScreen shown(frame);
        frame.setSize(1184, 749); // dragged by the user through the host's window
        EXPECT_TRUE(frame.wasResizedByUser());
    }
    ASSERT_TRUE(settings.windowFile().exists());
    // 1184 / 1480 = 0.8 exactly; the height, 749 / 936 = 0.8002, is rounded and isn't what gets
    // saved.
    EXPECT_EQ(window_settings::readScale(settings.windowFile()), 0.8);

    {
        // Reopening must restore the size without counting as a resize, or the saved scale could
        // drift a little with each opening.
        TestFrame frame(processor);
        EXPECT_EQ(frame.getWidth(), 1184);
        const OnScreen shown(frame);
        frame.timerCallback();
    }
    EXPECT_EQ(window_settings::readScale(settings.windowFile()), 0.8);
}

TEST_F(FrameTest, RightClickOnAnyControlOpensTheMenuAndALeftClickNever)
{
    TestFrame frame(processor);
    const OnScreen shown(frame);
    // Clears any menu an earlier test left open, which would make the first left-click check fail.
    closeMenus();

    // The three targets are a control, a child inside a group and the bare canvas, whose centre at
    // (740, 468) in design units has no control on it.
    for (auto* target : {static_cast<juce::Component*>(&frame.control), &frame.nested,
                         static_cast<juce::Component*>(&frame.getCanvas())})
    {
        click(*target, juce::ModifierKeys::leftButtonModifier);
        EXPECT_FALSE(closeMenus()) << "a left click opened the menu";
        click(*target, juce::ModifierKeys::rightButtonModifier);
        EXPECT_TRUE(closeMenus()) << "a right click opened no menu";
    }

    // A component that handles its own right-clicks keeps them, also for its children.
    frame.group.getProperties().set("velmorHandlesRightClick", true);
    // The property is set on the group but the click lands on its child, so the search for it has
    // to go up through the parents.
    click(frame.nested, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(closeMenus());
}

// Counting windows, instead of asking whether a menu is open, also catches a click that is handled
// twice and opens two menus.
TEST_F(FrameTest, AClickOnTheEditorsOwnBandOpensOneMenu)
{
    TestFrame frame(processor);
    const OnScreen shown(frame);
    // The scale stays at 1 because the width limits it, so the canvas ends at y = 936 and the
    // click at y = 1050 hits the editor itself.
    frame.setSize(1480, 1100); // taller than the design: a band below the canvas
    const auto windows = openWindows();
    click(frame, juce::ModifierKeys::rightButtonModifier, juce::Point<int>(740, 1050));
    EXPECT_EQ(openWindows(), windows + 1);
    closeMenus();
    click(frame.control, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ(openWindows(), windows + 1);
    closeMenus();
}

// An invalid tree has nowhere to store the menu's choice, so the right click must do nothing.
TEST_F(FrameTest, NoMenuWithoutASettingsTree)
{
    TestFrame frame(processor, juce::ValueTree());
    const OnScreen shown(frame);
    click(frame.control, juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE(closeMenus());
}

TEST(ContextMenu, TheItemShowsAndTogglesUpdateCheckOff)
{
    juce::ValueTree settings("Settings");
    // The tick is the inverse of the stored property: ticked means updateCheckOff is false or
    // absent. A lambda that returns a value can't use the ASSERT macros, hence EXPECT throughout.
    const auto itemTicked = [&settings]
    {
        const auto menu = VelmorScaledEditor::createContextMenu(settings);
        juce::PopupMenu::MenuItemIterator items(menu);
        EXPECT_TRUE(items.next());
        const auto& item = items.getItem();
        EXPECT_EQ(item.itemID, 1);
        EXPECT_EQ(item.text, juce::String::fromUTF8("Check for updates（更新を確認する）"));
        EXPECT_TRUE(item.isEnabled);
        EXPECT_FALSE(items.next()) << "the menu has one item";
        return item.isTicked;
    };

    EXPECT_TRUE(itemTicked()); // absent counts as false: checking is on
    // Applying result 1 flips the property, so two calls lead back to the start. A ValueTree is a
    // handle to shared data, which is why the change shows in this test's own copy.
    VelmorScaledEditor::applyContextMenuResult(settings, 1);
    EXPECT_TRUE((bool)settings["updateCheckOff"]);
    EXPECT_FALSE(itemTicked());
    VelmorScaledEditor::applyContextMenuResult(settings, 1);
    EXPECT_FALSE((bool)settings["updateCheckOff"]);
    EXPECT_TRUE(itemTicked());

    VelmorScaledEditor::applyContextMenuResult(settings, 0); // dismissed
    EXPECT_FALSE((bool)settings["updateCheckOff"]);
}

TEST_F(FrameTest, TooltipsShowAboveTheOverlaysAtTheCanvasScale)
{
    TestFrame frame(processor);
    auto& layer = frame.getTooltipLayer();
    EXPECT_EQ(frame.tooltips.getParentComponent(), &layer);
    // Both start as true so that the check can pass only if the call below really clears them.
    bool clicks = true, childClicks = true;
    layer.getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks || childClicks);

    // Overlays arrive later (the preset panel, the update notice) and still lie below.
    juce::Component lateOverlay;
    frame.addAndMakeVisible(lateOverlay);
    // A higher child index means further in front, so the layer must come after overlays that were
    // added later than itself.
    const auto layerIndex = frame.getIndexOfChildComponent(&layer);
    EXPECT_GT(layerIndex, frame.getIndexOfChildComponent(&frame.overlay));
    EXPECT_GT(layerIndex, frame.getIndexOfChildComponent(&lateOverlay));
    EXPECT_EQ(describe(layer.getTransform()), describe(frame.getCanvas().getTransform()));

    // A tip for a control of an overlay appears next to it, in the layer, over the overlay.
    const OnScreen shown(frame);
    frame.overlay.setVisible(true);
    const auto tipAt = frame.localPointToGlobal(juce::Point<int>(600, 400));
    frame.tooltips.displayTip(tipAt, "Skip");
    EXPECT_TRUE(frame.tooltips.isVisible());
    // The tip's bounds are in the layer's scaled coordinates and have to be mapped back before
    // they can be compared with the point (600, 400) in the editor.
    const auto tipInEditor = frame.getLocalArea(&layer, frame.tooltips.getBounds());
    EXPECT_TRUE(frame.getLocalBounds().contains(tipInEditor.getCentre()));
    EXPECT_LT(tipInEditor.getCentre().getDistanceFrom({600, 400}), 60);
    frame.tooltips.hideTip();
}

// The settle counter stops at 5, while the editor's own tick keeps running with every timer call.
// A new display scale or a new parent sets the counter back to 0, because the earlier fit may no
// longer hold.
TEST_F(FrameTest, SettleTicksFitOnceAndRescaleFiveTimes)
{
    TestFrame frame(processor);
    const OnScreen shown(frame);
    EXPECT_EQ(frame.getSettleTicks(), 0);
    for (int i = 1; i <= 7; ++i)
    {
        frame.timerCallback();
        EXPECT_EQ(frame.getSettleTicks(), std::min(i, 5));
        EXPECT_EQ(frame.ticks, i) << "every tick reaches the editor";
    }
    frame.setScaleFactor(1.5f);
    EXPECT_EQ(frame.getSettleTicks(), 0);

    // Moved into another window: the ticks start again.
    frame.timerCallback();
    juce::Component otherWindow;
    otherWindow.setSize(2000, 1300);
    const OnScreen other(otherWindow);
    otherWindow.addAndMakeVisible(frame);
    EXPECT_EQ(frame.getSettleTicks(), 0);
    // Detaches the frame before the window that holds it goes away.
    otherWindow.removeChildComponent(&frame);
}

TEST_F(FrameTest, AStandaloneWindowIsMovedBackIntoTheWorkArea)
{
    settings.writeWindowFile("<VelmorWindow scale=\"1.0\"/>");
    TestFrame frame(processor);
    juce::DocumentWindow window("VELMOR SYNTH Free", juce::Colours::black, 0);
    // With a title bar drawn by the framework, the window's own bounds include it, so the height
    // and the screen bounds used below cover the whole window.
    window.setUsingNativeTitleBar(false);
    window.setTitleBarHeight(26);
    // The window takes its size from the frame but doesn't own it; the test keeps ownership and
    // removes the content again at the end.
    window.setContentNonOwned(&frame, true);
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    // The bottom of the window 2 pixels below the work area.
    window.setTopLeftPosition(area.getX() + 40, area.getBottom() - window.getHeight() + 2);
    window.addToDesktop();
    window.setVisible(true);
    frame.fitToScreen();
    EXPECT_TRUE(area.contains(window.getScreenBounds()))
        << window.getScreenBounds().toString() << " in " << area.toString();
    EXPECT_EQ(frame.getWidth(), 1480) << "the saved size is kept where it fits";
    window.clearContentComponent();
}

// One frame goes through all the cases, so their order matters. Fitting only shrinks: after the
// scale of 2 the editor stays at 822 x 520 when the scale returns to 1.
TEST_F(FrameTest, HostDisplayScaleGivesTheRightSizeOnScreen)
{
    TestFrame frame(processor);
    juce::Component hostWindow;
    hostWindow.addAndMakeVisible(frame);
    hostWindow.setBounds(0, 0, 2560, 1600);
    const OnScreen shown(hostWindow);

    // With an area 1600 high, a display scale of 1.5 allows 0.65 * 1600 / 1.5 = 693 high, hence
    // 1096 wide.
    const struct
    {
        float displayScale;
        int width, height; // the editor's own size after the re-fit
    } cases[] = {{1.0f, 1258, 796}, {1.5f, 1096, 693}, {2.0f, 822, 520}, {1.0f, 822, 520}};
    for (const auto& c : cases)
    {
        frame.setScaleFactor(c.displayScale);
        frame.timerCallback(); // the re-fit happens on the next tick
        EXPECT_EQ(frame.getWidth(), c.width) << c.displayScale;
        EXPECT_EQ(frame.getHeight(), c.height) << c.displayScale;
        // Seen from the host, the editor covers its own size times the display scale, for example
        // 822 * 2 = 1644 wide.
        const auto onScreen = hostWindow.getLocalArea(&frame, frame.getLocalBounds());
        EXPECT_EQ(onScreen.getWidth(), juce::roundToInt(c.width * c.displayScale)) << c.displayScale;
        EXPECT_EQ(onScreen.getHeight(), juce::roundToInt(c.height * c.displayScale)) << c.displayScale;
        // The canvas's transform depends only on the editor's own size. If the display scale
        // entered here too, it would be applied twice.
        EXPECT_EQ(describe(frame.getCanvas().getTransform()),
                  describe(juce::AffineTransform::scale(*window_sizing::canvasScale(c.width, c.height))));
    }
}
} // namespace
