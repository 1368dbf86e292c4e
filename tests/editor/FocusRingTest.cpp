#include "EditorFixture.h"
#include "EditorTestSupport.h"
#include "editor/style/Palette.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::EditorFixture;

// How far a pixel's colour is from the ring's.
int distanceFromRing(juce::Colour c)
{
    const auto ring = palette::focusRing;
    return std::abs(c.getRed() - ring.getRed()) + std::abs(c.getGreen() - ring.getGreen()) +
           std::abs(c.getBlue() - ring.getBlue());
}

// The canvas as painted, with the pixel nearest the ring's colour across the
// middle of the ring's left edge (the anti-aliased ring lies within 200 of its
// colour, the dark panels about 450 from it).
int closestRingPixel(EditorFixture& f, const juce::Rectangle<float>& ring)
{
    const auto image = f.editor->getCanvas().createComponentSnapshot(f.editor->getCanvas().getLocalBounds());
    const int y = juce::roundToInt(ring.getCentreY());
    int best = 1000;
    for (int x = juce::roundToInt(ring.getX()) - 2; x <= juce::roundToInt(ring.getX()) + 2; ++x)
        best = std::min(best, distanceFromRing(image.getPixelAt(x, y)));
    return best;
}
} // namespace

TEST(FocusRing, TabRingsTheFocusedControlAndTheMouseHidesTheRing)
{
    EditorFixture f;
    testing_support::OnScreen screen(*f.editor);
    // A host's window holds the editor; Tab moves on from a control inside it.
    auto* start = f.editor->getControl("cutoff");
    ASSERT_NE(start, nullptr);
    if (auto* knob = dynamic_cast<LabeledKnob*>(start))
        start = &knob->getSlider();
    start->grabKeyboardFocus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    auto* peer = f.editor->getPeer();
    ASSERT_NE(peer, nullptr);
    const auto& ring = f.editor->getFocusRing();
    EXPECT_EQ(ring.getTarget(), nullptr) << "no ring before a key is pressed";
    EXPECT_TRUE(ring.ringArea().isEmpty());

    juce::Component* previous = start;
    for (int press = 0; press < 6; ++press)
    {
        peer->handleKeyPress(juce::KeyPress(juce::KeyPress::tabKey));
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10); // focus news is posted
        auto* focused = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_NE(focused, nullptr);
        ASSERT_EQ(ring.getTarget(), focused) << press;
        const auto area = ring.ringArea();
        const auto control = f.editor->getCanvas().getLocalArea(focused, focused->getLocalBounds()).toFloat();
        EXPECT_TRUE(area.contains(control) && area.getWidth() < control.getWidth() + 8.0f) << press;
        EXPECT_LT(closestRingPixel(f, area), 200) << "the ring is drawn, press " << press;
        EXPECT_NE(focused, previous) << "each Tab moves the ring on, press " << press;
        previous = focused;
    }

    // A click anywhere takes the ring away until the next key.
    const auto last = ring.ringArea();
    const auto withRing = closestRingPixel(f, last);
    testing_support::click(*f.editor, juce::ModifierKeys::leftButtonModifier, juce::Point<int>(5, 5));
    EXPECT_EQ(ring.getTarget(), nullptr);
    EXPECT_TRUE(ring.ringArea().isEmpty());
    EXPECT_GT(closestRingPixel(f, last), withRing + 100) << "the ring is no longer drawn";
}
