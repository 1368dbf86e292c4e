#pragma once

#include "../../synth/Units.h"

#include <juce_core/juce_core.h>

// Numbers behind the ENVELOPE display. Both envelopes share one time axis on
// which each segment's width grows with the square root of its duration, so
// short and long envelopes stay readable side by side.
namespace displays
{
// Seconds for the times, 0..1 for the sustain.
struct EnvelopeShape
{
    float attack = 0.0f;
    float decay = 0.0f;
    float sustain = 0.0f;
    float release = 0.0f;
};

// Settings in user units (milliseconds, percent) with the easy macros applied
// exactly as the engine applies them to the voices.
EnvelopeShape filterEnvelopeShape(float attackMs, float decayMs, float sustainPercent, float releaseMs,
                                  const synth::units::MacroAmounts& easy) noexcept;
EnvelopeShape ampEnvelopeShape(float attackMs, float decayMs, float sustainPercent, float releaseMs,
                               const synth::units::MacroAmounts& easy) noexcept;

// The held sustain segment has a fixed width in axis units.
constexpr float sustainUnits = 0.7f;
// The axis is never shorter than this, so all-zero times still draw a shape.
constexpr float minimumAxisUnits = 1.6f;

float shapeUnits(const EnvelopeShape& e) noexcept;
float axisUnits(const EnvelopeShape& filter, const EnvelopeShape& amp) noexcept;

// Segment ends along x: start, end of attack, decay, sustain and release.
struct EnvelopeXs
{
    float x0, xA, xD, xS, xR;
};
EnvelopeXs envelopeXs(const EnvelopeShape& e, float x0, float pixelsPerUnit) noexcept;

// Voice stages as the engine publishes them.
enum Stage
{
    idle = 0,
    attack = 1,
    decay = 2,
    sustain = 3,
    release = 4
};

// Where a voice at `stage` with `level` (and `releaseStart`, the level at which
// its release began) sits on the curve.
float markerX(int stage, float level, float releaseStart, float sustainLevel, const EnvelopeXs& xs) noexcept;
// The level at which that marker is drawn, so that it sits on the drawn curve.
// The curve's release starts at the sustain level, but a note released before
// it reached sustain starts its release elsewhere: the marker then shows the
// release's progress on the drawn line, not the voice's own level.
float markerLevel(int stage, float level, float releaseStart, float sustainLevel) noexcept;

// "1 voice", "3 voices", or nothing when no voice plays.
juce::String voiceCountStatus(int activeVoices);
} // namespace displays
