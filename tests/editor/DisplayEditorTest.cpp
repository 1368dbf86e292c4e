/*
 * Runs the whole editor on a processor that is really producing sound and checks that the displays
 * follow it. Notes go into audio blocks, an editor tick after each block picks up the new values,
 * and the tests then read status texts, meter levels or pixels. The last test counts repaint
 * requests instead of looking at the picture.
 */
#include "EditorFixture.h"
#include "editor/displays/ArpDisplay.h"
#include "editor/displays/MeterBallistics.h"
#include "editor/displays/SynthDisplay.h"
#include "editor/style/Palette.h"

#include <gtest/gtest.h>

using editor_layout::Slot;
using testing_support::EditorFixture;

namespace
{
// The editor at design size on a running processor, with a chord held.
struct PlayingEditor : EditorFixture
{
    // The processor must be prepared before its first block, with the same 512 samples as the
    // buffer below. At design size, canvas coordinates can be used directly as pixel positions in
    // the painted image.
    PlayingEditor()
    {
        processor->setRateAndBufferSizeDetails(48000.0, 512);
        processor->prepareToPlay(48000.0, 512);
        editor->setSize(1480, 936);
    }

    // All notes start at sample 0 of the first block. Clearing the events after each block keeps
    // them from being struck again, and as no note-off is sent the chord stays held; 30 blocks
    // last 30 * 512 / 48000 = 0.32 s.
    void play(std::initializer_list<int> notes, int blocks)
    {
        for (int n : notes)
            midi.addEvent(juce::MidiMessage::noteOn(1, n, 0.9f), 0);
        for (int i = 0; i < blocks; ++i)
        {
            processor->processBlock(buffer, midi);
            midi.clear();
            tick();
        }
    }

    juce::String status(Slot slot) const
    {
        // Casting to a reference throws if the slot holds another type, which fails the test at
        // once.
        return dynamic_cast<SynthDisplay&>(*editor->getSlotComponent(slot)).statusText();
    }

    juce::Rectangle<int> canvasBoundsOf(const juce::Component& c) const
    {
        return editor->getCanvas().getLocalArea(&c, c.getLocalBounds());
    }

    juce::AudioBuffer<float> buffer{2, 512};
    juce::MidiBuffer midi;
};

// Searches depth first and returns the first match, or null when there is none.
template <typename T> T* findChild(juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (auto* deeper = findChild<T>(*child))
            return deeper;
    }
    return nullptr;
}

TEST(DisplayEditor, HeldChordShowsLiveCutoffVoicesAndLevel)
{
    PlayingEditor f;
    f.tick();
    EXPECT_EQ(f.status(Slot::filterDisplay), "8.00 kHz");
    EXPECT_EQ(f.status(Slot::envelopeDisplay), "");
    EXPECT_EQ(f.status(Slot::unisonDisplay), "1 voice");

    f.play({48, 55, 60, 64}, 30);
    EXPECT_TRUE(f.status(Slot::filterDisplay).startsWith("now ")) << f.status(Slot::filterDisplay);
    EXPECT_EQ(f.status(Slot::envelopeDisplay), "4 voices");

    // The meter has followed the output: its bars stand above the bottom of the scale.
    const auto& meter = *dynamic_cast<OutputMeter*>(f.editor->getSlotComponent(Slot::outputMeter));
    EXPECT_GT(meter.ballistics().levelDb[0], -30.0f);
    EXPECT_GT(meter.ballistics().peakDb[1], -30.0f);
    const auto image = f.paint();
    // The size given must be that of the meter in the layout, or the sampled point misses the bar.
    // With the level above -30 dB, the point at -40 dB in the middle of the first bar has to be
    // lit.
    const auto m = displays::MeterLayout::forSize(70.0f, 156.0f);
    const auto meterBounds = f.canvasBoundsOf(meter);
    const int barX = meterBounds.getX() + int(m.barX(0) + m.barW / 2);
    const int barY = meterBounds.getY() + int(m.yOf(-40.0f));
    EXPECT_NE(image.getPixelAt(barX, barY), palette::meterTrack);
}

TEST(DisplayEditor, ArpProgramLightsItsCellsInTheArpSection)
{
    PlayingEditor f;
    auto* arp = findChild<ArpDisplay>(*f.editor);
    ASSERT_NE(arp, nullptr);
    const auto area = f.canvasBoundsOf(*arp);
    ASSERT_FALSE(area.isEmpty());
    auto tealPixels = [&]
    {
        const auto image = f.paint();
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += image.getPixelAt(x, y) == palette::accentTeal ? 1 : 0;
        return count;
    };
    EXPECT_EQ(tealPixels(), 0); // "ARP OFF"

    f.setPlain("arp_on", 1.0f);
    f.play({60, 64, 67}, 20);
    ASSERT_EQ(f.processor->getArpeggiator().publishedSteps(), 3);
    EXPECT_GT(tealPixels(), 100); // the playing cell
}
} // namespace

namespace
{
// Stands in for the component's cached image to see the repaints it is asked for.
struct RepaintSpy : juce::CachedComponentImage
{
    int* count;
    explicit RepaintSpy(int& c) : count(&c) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override
    {
        // Returning true lets the repaint carry on as usual; the spy just counts it.
        ++*count;
        return true;
    }
    bool invalidate(const juce::Rectangle<int>&) override
    {
        ++*count;
        return true;
    }
    void releaseResources() override {}
};

TEST(DisplayEditor, EveryTickRepaintsTheArpStrip)
{
    PlayingEditor f;
    auto* arp = findChild<ArpDisplay>(*f.editor);
    ASSERT_NE(arp, nullptr);
    int repaints = 0;
    // The component takes ownership of the spy.
    arp->setCachedComponentImage(new RepaintSpy(repaints));
    f.tick(3);
    EXPECT_GE(repaints, 3);
    // Removes the spy while its counter still exists: repaints is destroyed before the editor,
    // which could otherwise request a repaint through a dangling pointer.
    arp->setCachedComponentImage(nullptr);
}
} // namespace
