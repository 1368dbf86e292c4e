/*
 * Draws both envelopes afresh on each paint from the current parameters, the easy macro amounts
 * and the values the engine publishes. The settings become two shapes, the shapes give one common
 * horizontal scale, and the drawEnvelope lambda then strokes each curve and places its marker. The
 * arithmetic is left to the geometry functions, so curve and marker use the same segment ends.
 */
#include "EnvelopeDisplay.h"

#include "../style/Palette.h"
#include "DisplayFonts.h"
#include "EnvelopeGeometry.h"

namespace
{
// One envelope's live values, loaded once per paint so that the marker's x and its height are
// worked out from the same numbers.
struct LiveValues
{
    int stage;
    float level;
    float releaseStart;
};
} // namespace

EnvelopeDisplay::EnvelopeDisplay(VelmorSynthAudioProcessor& p)
    : SynthDisplay(p, "ENVELOPE", palette::accentGreen)
{
}

juce::String EnvelopeDisplay::statusText() const
{
    return displays::voiceCountStatus(engineState().activeVoices.load(EngineDisplayState::order));
}

void EnvelopeDisplay::paint(juce::Graphics& g)
{
    using namespace displays;
    const auto& engine = engineState();
    constexpr auto order = EngineDisplayState::order;
    // Loaded once, so the status text and the test for drawing markers agree within a frame.
    const int voices = engine.activeVoices.load(order);

    const auto area = drawFrame(g, voiceCountStatus(voices));
    const auto easy = readEasyAmounts();
    const auto filter = filterEnvelopeShape(readParam("f_attack", 0.0f), readParam("f_decay", 0.0f),
                                            readParam("f_sustain", 0.0f), readParam("f_release", 0.0f), easy);
    const auto amp = ampEnvelopeShape(readParam("a_attack", 0.0f), readParam("a_decay", 0.0f),
                                      readParam("a_sustain", 0.0f), readParam("a_release", 0.0f), easy);
    const LiveValues filterLive{engine.filterStage.load(order), engine.filterLevel.load(order),
                                engine.filterReleaseStart.load(order)};
    const LiveValues ampLive{engine.ampStage.load(order), engine.ampLevel.load(order),
                             engine.ampReleaseStart.load(order)};

    // Pixels per axis unit, shared by both curves so their times can be compared. With all times
    // zero the axis is 1.6 units long, so an area 320 wide gives 200 pixels per unit.
    const float unit = area.getWidth() / axisUnits(filter, amp);
    const float bottom = area.getBottom();
    // Keeps the top 14 units free for the 12-unit legend row. In an area 114 high, level 1 lies 14
    // below the top and level 0 on the bottom edge.
    const float plotHeight = area.getHeight() - 14.0f;
    auto yOf = [&](float level) { return bottom - plotHeight * level; };

    g.setFont(boldFont(9.5f));
    g.setColour(accent);
    // Both legends are right-aligned from the same left edge: this one ends 40 units short of the
    // right edge and FILTER 78, which puts FILTER to its left. The max keeps the width from going
    // negative in a narrow area.
    g.drawText(
        "AMP",
        juce::Rectangle<float>(area.getX(), area.getY(), std::max(area.getWidth() - 40.0f, 0.0f), 12.0f),
        juce::Justification::topRight, true);
    g.setColour(palette::accentAmber);
    g.drawText(
        "FILTER",
        juce::Rectangle<float>(area.getX(), area.getY(), std::max(area.getWidth() - 78.0f, 0.0f), 12.0f),
        juce::Justification::topRight, true);

    auto drawEnvelope =
        [&](const EnvelopeShape& shape, const LiveValues& live, juce::Colour colour, bool isAmp)
    {
        const auto xs = envelopeXs(shape, area.getX(), unit);
        juce::Path curve;
        curve.startNewSubPath(xs.x0, bottom);
        curve.lineTo(xs.xA, yOf(1.0f));
        curve.lineTo(xs.xD, yOf(shape.sustain));
        curve.lineTo(xs.xS, yOf(shape.sustain));
        curve.lineTo(xs.xR, bottom);
        if (isAmp)
        {
            // The curve starts and ends on the bottom line, so closing it adds only the base.
            // Closing a copy keeps that base out of the stroke below.
            juce::Path fill(curve);
            fill.closeSubPath();
            g.setColour(colour.withAlpha(juce::uint8(0x1f)));
            g.fillPath(fill);
            g.setColour(colour);
            g.strokePath(
                curve, juce::PathStrokeType(2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        else
        {
            g.setColour(colour.withAlpha(juce::uint8(0xcc)));
            g.strokePath(
                curve, juce::PathStrokeType(1.4f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }

        // Without a sounding voice the curve stays and only the marker is left out. The stage is
        // tested too, because markerX() would put an idle envelope's marker at the start of the
        // curve.
        if (voices <= 0 || live.stage == idle)
            return;
        const juce::Point<float> at(
            markerX(live.stage, live.level, live.releaseStart, shape.sustain, xs),
            yOf(markerLevel(live.stage, live.level, live.releaseStart, shape.sustain)));
        const auto dot = juce::Rectangle<float>(9.0f, 9.0f).withCentre(at);
        g.setColour(palette::white);
        g.fillEllipse(dot);
        g.setColour(colour);
        g.drawEllipse(dot, 2.0f);
    };

    // The filter goes first, so the amplitude's fill, line and marker lie over it.
    drawEnvelope(filter, filterLive, palette::accentAmber, false);
    drawEnvelope(amp, ampLive, accent, true);
}
