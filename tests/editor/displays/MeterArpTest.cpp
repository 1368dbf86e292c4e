/*
 * Checks the numbers behind a stereo level meter and a row of arpeggiator cells without opening a
 * window. A stub source feeds chosen linear gains to the ballistics object, and each tick moves
 * its bar levels and held peaks, so an expectation depends on the ticks that ran before it. The
 * other tests call plain functions for decibels, readout text, layout, cell geometry, note names
 * and messages, with no state between calls.
 */
#include "editor/displays/ArpCells.h"
#include "editor/displays/MeterBallistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace displays;

namespace
{
// A meter source that reports whatever the test sets.
struct StubMeterSource : MeterSource
{
    float left = 0.0f, right = 0.0f;
    float getMeterLevel(bool outputSide, int channel) const override
    {
        // Only the output side carries the signal, so ballistics that read the input side would
        // stay at the floor and fail.
        return outputSide ? (channel == 0 ? left : right) : 0.0f;
    }
};

TEST(MeterBallistics, BarRisesAtOnceAndFallsOnePointFiveDbPerTick)
{
    StubMeterSource source;
    MeterBallistics m;
    m.tick(source);
    EXPECT_EQ(m.levelDb[0], -100.0f); // silence
    EXPECT_EQ(m.peakDb[0], -100.0f);

    source.left = 1.0f;
    source.right = 0.5f;
    m.tick(source);
    EXPECT_FLOAT_EQ(m.levelDb[0], 0.0f);
    EXPECT_NEAR(m.levelDb[1], -6.02f, 0.01f);

    source.left = source.right = 0.0f;
    for (int tick = 1; tick <= 10; ++tick)
    {
        m.tick(source);
        EXPECT_FLOAT_EQ(m.levelDb[0], -1.5f * float(tick));
    }
    // A quieter signal stops the fall at its own level.
    source.left = std::pow(10.0f, -16.0f / 20.0f);
    // The bar stands at -15 after ten falls. A full step would reach -16.5, but the signal at -16
    // dB stops it there.
    m.tick(source);
    EXPECT_NEAR(m.levelDb[0], -16.0f, 1e-4f);
    m.tick(source);
    EXPECT_NEAR(m.levelDb[0], -16.0f, 1e-4f);
}

TEST(MeterBallistics, PeakHoldsFortyFiveTicksThenFallsOneDbPerTick)
{
    StubMeterSource source;
    MeterBallistics m;
    source.left = 1.0f;
    m.tick(source); // the hit: hold starts at 45
    source.left = 0.0f;
    for (int silent = 1; silent <= 44; ++silent)
    {
        m.tick(source);
        ASSERT_EQ(m.peakDb[0], 0.0f) << "silent tick " << silent;
    }
    // The 45th silent tick is the first to lower the peak, so this loop starts at -1 dB.
    for (int falling = 1; falling <= 10; ++falling)
    {
        m.tick(source);
        EXPECT_FLOAT_EQ(m.peakDb[0], -float(falling));
    }
    for (int i = 0; i < 200; ++i)
        m.tick(source);
    // The peak was at -10, and 200 more ticks would take it to -210 without the floor.
    EXPECT_EQ(m.peakDb[0], -100.0f); // stops at the floor

    // A new peak at the held level restarts the hold.
    MeterBallistics again;
    source.left = 0.5f;
    again.tick(source);
    for (int i = 0; i < 40; ++i)
        again.tick(source);
    EXPECT_EQ(again.holdTicks[0], 45);
}

TEST(MeterBallistics, ReadoutFollowsTheLouderHeldPeak)
{
    // The louder channel is shown, so -30 and -1 read "-1.0". A peak of exactly -48 still reads
    // "-inf", while -47.9 gets a number.
    const struct
    {
        float left, right;
        const char* text;
    } cases[] = {{-100.0f, -100.0f, "-inf"}, {-48.0f, -60.0f, "-inf"}, {-47.9f, -100.0f, "-47.9"},
                 {-3.24f, -20.0f, "-3.2"},   {-30.0f, -1.0f, "-1.0"},  {0.0f, -100.0f, "0.0"},
                 {9.5f, 0.0f, "9.5"}};
    for (const auto& c : cases)
        EXPECT_EQ(meterReadout(c.left, c.right), c.text);
    EXPECT_EQ(meterDb(0.0f), -100.0f);
    EXPECT_EQ(meterDb(-1.0f), -100.0f);
    // This gain works out at -180 dB, which is raised to the -100 floor.
    EXPECT_EQ(meterDb(1.0e-9f), -100.0f);
    EXPECT_EQ(meterDb(std::numeric_limits<float>::quiet_NaN()), -100.0f);
}

TEST(MeterBallistics, LayoutOfTheDesignedSize)
{
    const auto m = MeterLayout::forSize(70.0f, 156.0f);
    EXPECT_FLOAT_EQ(m.barsTop, 20.0f);
    EXPECT_FLOAT_EQ(m.barsBottom, 136.0f);
    EXPECT_FLOAT_EQ(m.barsX, 24.0f);
    EXPECT_FLOAT_EQ(m.barsRight, 64.0f);
    EXPECT_FLOAT_EQ(m.barW, 16.5f);
    // The step from bar to bar is 16.5 plus a gap of 3, after a 2 pixel inset.
    EXPECT_FLOAT_EQ(m.barX(1), 24.0f + 2.0f + 19.5f);
    EXPECT_FLOAT_EQ(m.yOf(6.0f), m.barsTop);
    EXPECT_FLOAT_EQ(m.yOf(20.0f), m.barsTop); // above the scale: pinned to the top
    EXPECT_FLOAT_EQ(m.yOf(-48.0f), m.barsBottom);
    // The scale runs from +6 to -48, so 54 dB share 116 pixels and 0 dB lies near y = 32.9.
    EXPECT_FLOAT_EQ(m.yOf(0.0f), 136.0f - 48.0f * 116.0f / 54.0f);

    // Too small to hold anything: nothing negative.
    const auto tiny = MeterLayout::forSize(4.0f, 4.0f);
    EXPECT_EQ(tiny.innerW, 0.0f);
    EXPECT_EQ(tiny.barsH, 0.0f);
}

TEST(ArpCells, WidthsNamesAndMessages)
{
    // Three gaps of 3 leave 91 pixels for four cells.
    EXPECT_FLOAT_EQ(arpCellWidth(100.0f, 4), 22.75f);
    EXPECT_FLOAT_EQ(arpCellWidth(100.0f, 1), 100.0f);
    EXPECT_FLOAT_EQ(arpCellWidth(60.0f, 32), 4.0f); // the minimum; cells run past the edge
    EXPECT_FLOAT_EQ(arpCellX(2, 22.75f), 8.0f + 2.0f * 25.75f);

    // Notes 0 to 11 form octave -2, so note 60 is 60 / 12 - 2 = 3, hence "C3". A negative note has
    // no name.
    const std::pair<int, const char*> names[] = {{60, "C3"},  {61, "C#3"}, {69, "A3"},  {0, "C-2"},
                                                 {11, "B-2"}, {12, "C-1"}, {127, "G8"}, {-1, ""}};
    for (const auto& [note, name] : names)
        EXPECT_EQ(noteName(note), name) << note;

    EXPECT_EQ(arpMessage(false, 0), "ARP OFF");
    EXPECT_EQ(arpMessage(false, 8), "ARP OFF");
    EXPECT_EQ(arpMessage(true, 0), "Hold a chord");
    EXPECT_EQ(arpMessage(true, 3), "");
}
} // namespace
