/*
 * Moves the meter's bars and held peaks one tick at a time and works out where they are drawn.
 * Levels arrive linear, become dB and then update each channel's state separately. The layout is
 * computed from the size alone.
 */
#include "MeterBallistics.h"

#include <algorithm>
#include <cmath>

namespace displays
{
float meterDb(float linear) noexcept
{
    return linear > 0.0f ? std::max(20.0f * std::log10(linear), meterFloorDb) : meterFloorDb;
}

void MeterBallistics::step(int c, float db) noexcept
{
    auto& level = levelDb[size_t(c)];
    // The fall stops at the input: from -10 dB with -10.5 coming in, the bar goes to -10.5, not
    // -11.5.
    level = db > level ? db : std::max(level - meterFallDbPerTick, db);

    auto& peak = peakDb[size_t(c)];
    auto& hold = holdTicks[size_t(c)];
    if (db >= peak)
    {
        peak = db;
        hold = peakHoldTicks;
        return;
    }
    // The peak stays put for 44 lower ticks and starts falling on the 45th.
    --hold;
    if (hold <= 0)
        peak = std::max(peak - peakFallDbPerTick, meterFloorDb);
}

void MeterBallistics::tick(const MeterSource& source) noexcept
{
    for (int c = 0; c < 2; ++c)
        step(c, meterDb(source.getMeterLevel(true, c)));
}

juce::String meterReadout(float peakLeftDb, float peakRightDb)
{
    const float p = std::max(peakLeftDb, peakRightDb);
    if (p <= meterScaleBottomDb)
        return "-inf";
    return juce::String(p, 1);
}

MeterLayout MeterLayout::forSize(float width, float height) noexcept
{
    MeterLayout m{};
    m.innerW = std::max(width - 12.0f, 0.0f);
    m.innerH = std::max(height - 12.0f, 0.0f);
    m.titleH = std::min(m.innerH, 14.0f);
    m.readoutH = std::min(m.innerH - m.titleH, 14.0f);
    m.barsTop = 6.0f + m.titleH;
    m.barsH = m.innerH - m.titleH - m.readoutH;
    m.barsBottom = m.barsTop + m.barsH;
    m.scaleW = std::min(m.innerW, 18.0f);
    m.barsX = 6.0f + m.scaleW;
    m.barsRight = 6.0f + m.innerW;
    // With barsX 24 and barsRight 54 each bar is 11.5 wide, leaving 2 pixels at either side and 3
    // between.
    m.barW = (m.barsRight - m.barsX - 3.0f) / 2.0f - 2.0f;
    return m;
}

float MeterLayout::yOf(float db) const noexcept
{
    const float range = meterScaleTopDb - meterScaleBottomDb;
    return barsBottom -
           (std::clamp(db, meterScaleBottomDb, meterScaleTopDb) - meterScaleBottomDb) * barsH / range;
}

float MeterLayout::barX(int channel) const noexcept
{
    return barsX + 2.0f + float(channel) * (barW + 3.0f);
}
} // namespace displays
