#pragma once

#include "../../plugin/MeterSource.h"

#include <juce_graphics/juce_graphics.h>

#include <array>

// Numbers behind the output meter: how the bars and the held peaks move from
// tick to tick, the readout, and where things sit in the component.
namespace displays
{
constexpr float meterFloorDb = -100.0f;
constexpr float meterScaleBottomDb = -48.0f;
constexpr float meterScaleTopDb = 6.0f;
constexpr float meterFallDbPerTick = 1.5f;
constexpr float peakFallDbPerTick = 1.0f;
constexpr int peakHoldTicks = 45;

// Linear peak to dB, -100 for silence.
float meterDb(float linear) noexcept;

// A bar that rises at once and falls at most 1.5 dB a tick, and a peak line that
// holds for 45 ticks and then falls 1 dB a tick.
struct MeterBallistics
{
    std::array<float, 2> levelDb{meterFloorDb, meterFloorDb};
    std::array<float, 2> peakDb{meterFloorDb, meterFloorDb};
    std::array<int, 2> holdTicks{0, 0};

    void tick(const MeterSource& source) noexcept;
    void step(int channel, float db) noexcept;
};

// "-inf" at or below the bottom of the scale, else one decimal ("-3.2").
juce::String meterReadout(float peakLeftDb, float peakRightDb);

struct MeterLayout
{
    float innerW, innerH, titleH, readoutH, barsTop, barsH, barsBottom, scaleW, barsX, barsRight;
    float barW;

    static MeterLayout forSize(float width, float height) noexcept;
    float yOf(float db) const noexcept;
    float barX(int channel) const noexcept;
};
} // namespace displays
