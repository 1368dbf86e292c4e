/*
 * Checks the arithmetic behind the synth's displays with worked numbers, mostly without building a
 * component or painting. The early tests call free functions with literal inputs: filter level,
 * wave shape, unison dot, envelope axis and marker. The last two go further. One steps a
 * VoiceEnvelope sample by sample and feeds its stage and level to the marker functions. The other
 * sets processor parameters, then compares the shapes derived through EnvelopeDisplay with the
 * values in makeVoiceParams.
 */
#include "ProcessorFixture.h"
#include "editor/displays/EnvelopeDisplay.h"
#include "editor/displays/EnvelopeGeometry.h"
#include "editor/displays/FilterResponse.h"
#include "editor/displays/UnisonLayout.h"
#include "editor/displays/WaveSamples.h"
#include "synth/VoiceEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace displays;

namespace
{
// The expected levels below fix what these stand for. At the cutoff a 12 dB filter has gain 1/k,
// so -6.02 dB means a damping of 2 here, and -20*log10(0.06), about +24.4 dB, means 0.06 at full
// resonance.
const double noResonance = filterDamping(0.0);
const double fullResonance = filterDamping(100.0);

TEST(FilterResponse, LevelAtAndAroundTheCutoff)
{
    struct Case
    {
        int type;
        double f, k, expectedDb;
    };
    const double c = 1000.0;
    // The 24 dB low-pass behaves as two stages in series, and resonance is absent from the second:
    // 1/2 times 1/sqrt(2) at the cutoff. At 20 kHz, 20 times the cutoff, the stages give 1/401 and
    // about 1/400, or -52.06 and -52.04 dB, which add up to -104.1.
    const Case cases[] = {
        {lp24, c, noResonance, 20.0 * std::log10(0.5 / std::sqrt(2.0))}, // about -9.0
        {lp12, c, noResonance, -6.0206},
        {hp12, c, noResonance, -6.0206},
        {bp12, c, noResonance, -6.0206},
        {7, c, noResonance, -6.0206}, // unknown types draw as band-pass
        {lp12, c, fullResonance, -20.0 * std::log10(0.06)},
        {lp12, 20.0, noResonance, 0.0},    // pass band
        {hp12, 20000.0, noResonance, 0.0}, // pass band
        {lp24, 20000.0, noResonance, -104.1},
        {hp12, 0.0, noResonance, -120.0}, // zero magnitude floors at -120
    };
    // The 0.05 dB tolerance is what lets the pass band rows expect a flat 0: at 20 Hz the low-pass
    // is really about -0.003 dB.
    for (const auto& t : cases)
        EXPECT_NEAR(responseDb(t.type, t.f, c, t.k), t.expectedDb, 0.05)
            << "type " << t.type << " at " << t.f;
}

TEST(FilterResponse, BandPassPeaksAtTheCutoffAndZeroCutoffIsSafe)
{
    const double peak = responseDb(bp12, 1000.0, 1000.0, noResonance);
    EXPECT_LT(responseDb(bp12, 900.0, 1000.0, noResonance), peak);
    EXPECT_LT(responseDb(bp12, 1100.0, 1000.0, noResonance), peak);
    // The ratio of frequency to cutoff has no finite value at a cutoff of 0, so the function has
    // to guard against it for the curve to stay drawable.
    EXPECT_TRUE(std::isfinite(responseDb(lp24, 1000.0, 0.0, 0.0)));
    EXPECT_TRUE(std::isfinite(responseDb(lp12, 1.0, 1.0, 0.0))); // exactly at a zero-damping peak
}

TEST(FilterResponse, FrequencyTextsAndAxes)
{
    const std::pair<double, const char*> texts[] = {{8000.0, "8.00 kHz"},
                                                    {440.0, "440 Hz"},
                                                    {999.4, "999 Hz"},
                                                    {1000.0, "1.00 kHz"},
                                                    {20.0, "20 Hz"},
                                                    {12340.0, "12.34 kHz"},
                                                    {20000.0, "20.00 kHz"},
                                                    // what shows as 1000 Hz shows in kHz
                                                    {999.7, "1.00 kHz"},
                                                    {999.5, "1.00 kHz"},
                                                    {999.9999, "1.00 kHz"}};
    for (const auto& [hz, text] : texts)
        EXPECT_EQ(formatHz(hz), text);
    // The first argument is the live cutoff and the second the set one. A live value of 0 means
    // there is none, so the set cutoff is shown without "now".
    EXPECT_EQ(filterStatus(0.0, 440.0), "440 Hz");
    EXPECT_EQ(filterStatus(1500.0, 440.0), "now 1.50 kHz");
    // Three labels joined into one string: "100", "1k" and "10k".
    EXPECT_EQ(gridLabel(100) + gridLabel(1000) + gridLabel(10000), "1001k10k");

    // Left, top, width and height. The x range 10 to 310 spans 20 Hz to 20 kHz, and y runs from
    // +24 dB at 26 down to -36 dB at 146. Levels beyond either end are clamped to the edge, so
    // +100 dB lands at 26 and -120 dB at 146.
    const FilterAxes axes{10.0f, 26.0f, 300.0f, 120.0f};
    EXPECT_FLOAT_EQ(axes.xOf(20.0), 10.0f);
    EXPECT_FLOAT_EQ(axes.xOf(20000.0), 310.0f);
    EXPECT_NEAR(axes.xOf(responseFrequency(responsePoints - 1)), 310.0f, 1e-3);
    EXPECT_FLOAT_EQ(axes.yOf(24.0), 26.0f);
    EXPECT_FLOAT_EQ(axes.yOf(100.0), 26.0f);
    EXPECT_FLOAT_EQ(axes.yOf(-36.0), 146.0f);
    EXPECT_FLOAT_EQ(axes.yOf(-120.0), 146.0f);
}

TEST(WaveSamples, ShapesOverOneCycle)
{
    struct Case
    {
        int wave;
        float phase, pw, expected;
    };
    // Phase wraps in both directions: 1.25 and -0.75 both read as 0.25, where the saw is 2 * 0.25
    // - 1 = -0.5. The square is shifted so that its mean stays 0 at any of these widths: at 0.25
    // it is 1.5 for a quarter of the cycle and -0.5 for the rest, and 0.25 * 1.5 - 0.75 * 0.5 = 0.
    const Case cases[] = {
        {saw, 0.0f, 0.5f, -1.0f},     {saw, 0.75f, 0.5f, 0.5f},      {saw, 1.25f, 0.5f, -0.5f},
        {saw, -0.75f, 0.5f, -0.5f},   {square, 0.1f, 0.5f, 1.0f},    {square, 0.6f, 0.5f, -1.0f},
        {square, 0.1f, 0.25f, 1.5f},  {square, 0.3f, 0.25f, -0.5f},  {triangle, 0.0f, 0.5f, -1.0f},
        {triangle, 0.5f, 0.5f, 1.0f}, {triangle, 0.25f, 0.5f, 0.0f}, {sine, 0.25f, 0.5f, 1.0f},
        {sine, 0.75f, 0.5f, -1.0f},   {9, 0.25f, 0.5f, 1.0f}, // unknown shapes draw as sine
    };
    for (const auto& t : cases)
        EXPECT_NEAR(waveShape(t.wave, t.phase, t.pw), t.expected, 1e-5) << t.wave << " at " << t.phase;
}

TEST(WaveSamples, MixSilenceAndRepeatableNoise)
{
    WaveMix silent;
    // Oscillator 1 is the one source that sounds in a default mix, so turning it down is enough
    // for silence. The mixes below copy this one and raise a single source, which lets their
    // samples be checked alone.
    silent.level1 = 0.0f;
    EXPECT_LT(peakOf(waveSamples(silent)), silentPeak);

    WaveMix noise = silent;
    noise.noise = 1.0f;
    const auto first = waveSamples(noise);
    // Exact equality: the noise has to be the same sequence on every call, or the outline would
    // change between repaints of an unchanged mix.
    EXPECT_EQ(first, waveSamples(noise));
    EXPECT_GT(peakOf(first), 0.5f);
    EXPECT_LE(peakOf(first), 0.8f);

    // Sub alone is a sine an octave below: one half cycle per oscillator cycle.
    WaveMix sub = silent;
    sub.sub = 1.0f;
    const auto s = waveSamples(sub);
    EXPECT_NEAR(s[0], 0.0f, 1e-6);
    // Sample i lies at oscillator phase 2i/359, so sample 90 is at 180/359, about 0.501 of a
    // cycle. The sub has covered half of that, just past a quarter of its own cycle, where the
    // sine is close to 1.
    EXPECT_NEAR(s[90], std::sin(juce::MathConstants<float>::pi * 180.0f / 359.0f), 1e-5);
    EXPECT_NEAR(peakOf(s), 1.0f, 1e-3);

    // Oscillator 2 an octave up runs two cycles while oscillator 1 runs one.
    WaveMix octave = silent;
    octave.level2 = 1.0f;
    octave.ratio = 2.0f;
    const auto o = waveSamples(octave);
    // Twice the phase is about 1.003, just past the wrap, so the saw has restarted and is near
    // -0.994.
    EXPECT_NEAR(o[90], waveShape(saw, 2.0f * 180.0f / 359.0f, 0.5f), 1e-5);
}

TEST(UnisonLayout, DotsAndStatus)
{
    // The centre is (110, 86). The numbers below follow from a reach of 90 sideways at full width
    // and 54 up or down per 100 cents.
    const juce::Rectangle<float> area(10.0f, 26.0f, 200.0f, 120.0f);
    const juce::Point<float> centre = area.getCentre();
    // A single voice has no spread, so width and detune leave it in the centre.
    EXPECT_EQ(unisonDot(0, 1, 1.0f, 50.0f, area), centre);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(unisonDot(i, 8, 0.0f, 0.0f, area), centre) << i;

    // Full width and 100 cents: the outer dots sit 10 in from the sides and 6
    // from the top and bottom; the right (sharper) one is higher.
    EXPECT_EQ(unisonDot(0, 2, 1.0f, 100.0f, area), juce::Point<float>(20.0f, 140.0f));
    EXPECT_EQ(unisonDot(1, 2, 1.0f, 100.0f, area), juce::Point<float>(200.0f, 32.0f));
    // Width above full is clamped; detune is not.
    EXPECT_FLOAT_EQ(unisonDot(1, 2, 3.0f, 200.0f, area).x, 200.0f);
    // 200 cents gives 86 - 108 = -22, which is above the area's top edge at 26.
    EXPECT_FLOAT_EQ(unisonDot(1, 2, 3.0f, 200.0f, area).y, 86.0f - 2.0f * 54.0f);
    EXPECT_FLOAT_EQ(unisonDot(1, 3, 1.0f, 0.0f, area).x, centre.x);

    // The parameter counts from 0, so the number of voices is its value plus one, capped at 8: 7
    // gives 8, and 12 would give 13 but stops at 8.
    EXPECT_EQ(unisonVoices(0.0f), 1);
    EXPECT_EQ(unisonVoices(7.0f), 8);
    EXPECT_EQ(unisonVoices(12.0f), 8);
    EXPECT_EQ(unisonStatus(1, 20.0f), "1 voice");
    // The literal is split after \xb1 because a hex escape takes in every hex digit that follows;
    // joined up, the "20" would become part of the escape.
    EXPECT_EQ(unisonStatus(4, 20.0f), juce::String(juce::CharPointer_UTF8("4 voices  \xc2\xb1"
                                                                          "20.0 ct")));
}

TEST(EnvelopeGeometry, AxisSharesTheLongerEnvelopeAndNeverDropsBelowMinimum)
{
    const EnvelopeShape zero{};
    EXPECT_FLOAT_EQ(axisUnits(zero, zero), 1.6f);
    // The minimum axis of 1.6 units spread over 160 pixels makes 100 pixels per unit, so the
    // sustain's fixed 0.7 units take 70 pixels. A release time of 0 takes no width, hence xR
    // equals xS.
    const auto xs = envelopeXs(zero, 10.0f, 160.0f / axisUnits(zero, zero));
    EXPECT_FLOAT_EQ(xs.xS - xs.xD, 160.0f * 0.7f / 1.6f);
    EXPECT_FLOAT_EQ(xs.xR, xs.xS);

    // A stage's width is the square root of its time, which keeps short times visible beside long
    // ones: 0.25 gives 0.5 and 4 gives 2. The sustain level has no effect on the width.
    const EnvelopeShape longer{1.0f, 0.25f, 0.5f, 4.0f}; // 1 + 0.5 + 0.7 + 2 units
    // 0.1 + 0.2 + 0.7 + 0.3 = 1.3 units, less than the longer shape's 4.2, so the axis must come
    // out as 4.2 whichever argument comes first.
    const EnvelopeShape shorter{0.01f, 0.04f, 1.0f, 0.09f};
    EXPECT_FLOAT_EQ(axisUnits(shorter, longer), 4.2f);
    EXPECT_FLOAT_EQ(axisUnits(longer, shorter), 4.2f);
    const auto l = envelopeXs(longer, 0.0f, 10.0f);
    EXPECT_FLOAT_EQ(l.xA, 10.0f);
    EXPECT_FLOAT_EQ(l.xD, 15.0f);
    EXPECT_FLOAT_EQ(l.xS, 22.0f);
    EXPECT_FLOAT_EQ(l.xR, 42.0f);
    // Negative times count as zero.
    EXPECT_FLOAT_EQ(shapeUnits({-1.0f, -1.0f, 0.5f, -1.0f}), 0.7f);
}

TEST(EnvelopeGeometry, MarkerPerStage)
{
    const EnvelopeXs xs{0.0f, 10.0f, 30.0f, 50.0f, 90.0f};
    struct Case
    {
        int stage;
        float level, releaseStart, sustain, expected;
    };
    // Within a stage the marker goes by level, not by time. Decay at 0.75 is half way from 1 to
    // the sustain of 0.5, so x is half way from 10 to 30. Release at 0.25 from a start of 0.5 is
    // half way from 50 to 90. With a sustain of 1 the decay has no drop to divide by and the
    // marker stays at its start; a release from about 0 goes to the end. Sustain sits mid-segment,
    // and an unknown stage falls back to x0.
    const Case cases[] = {
        {attack, 0.5f, 0.0f, 0.5f, 5.0f},       {decay, 0.75f, 0.0f, 0.5f, 20.0f},
        {decay, 1.0f, 0.0f, 1.0f, 10.0f},       {sustain, 0.5f, 0.0f, 0.5f, 40.0f},
        {release, 0.25f, 0.5f, 0.5f, 70.0f},    {release, 0.0f, 0.0f, 0.5f, 90.0f},
        {release, 0.0f, 0.00005f, 0.5f, 90.0f}, {6, 0.3f, 0.0f, 0.5f, 0.0f},
    };
    for (const auto& t : cases)
        EXPECT_FLOAT_EQ(markerX(t.stage, t.level, t.releaseStart, t.sustain, xs), t.expected)
            << "stage " << t.stage;

    EXPECT_EQ(voiceCountStatus(0), "");
    EXPECT_EQ(voiceCountStatus(-1), "");
    EXPECT_EQ(voiceCountStatus(1), "1 voice");
    EXPECT_EQ(voiceCountStatus(3), "3 voices");
}

// A real envelope, released during its attack, during its decay and in its
// sustain: at every sample the marker sits on the curve the display draws.
TEST(EnvelopeGeometry, MarkerStaysOnTheDrawnCurveWhenReleasedEarly)
{
    // At this rate a sample is one millisecond: the attack nominally takes 100 samples and the
    // decay the next 200, so releases at 40, 180 and 500 fall in the three stages named below.
    constexpr double rate = 1000.0;
    const EnvelopeShape shape{0.1f, 0.2f, 0.6f, 0.3f};
    const auto xs = envelopeXs(shape, 0.0f, 100.0f);
    // The drawn curve's level at x: attack, decay, sustain and release lines.
    const auto curveAt = [&](float x)
    {
        if (x <= xs.xA)
            return (x - xs.x0) / (xs.xA - xs.x0);
        if (x <= xs.xD)
            return 1.0f + (shape.sustain - 1.0f) * (x - xs.xA) / (xs.xD - xs.xA);
        if (x <= xs.xS)
            return shape.sustain;
        // The release line starts from the sustain level, even though a note let go early starts
        // its release from another level.
        return shape.sustain * (xs.xR - x) / (xs.xR - xs.xS);
    };
    struct Case
    {
        const char* name;
        int heldSamples;
    };
    for (const auto& c : {Case{"during attack", 40}, Case{"during decay", 180}, Case{"in sustain", 500}})
    {
        VoiceEnvelope envelope;
        envelope.setSampleRate(rate);
        envelope.load(shape.attack, shape.decay, shape.sustain, shape.release);
        envelope.noteOn();
        int releasedSamples = 0;
        // The 400 samples after the release leave room for its nominal 300; the idle check ends
        // the loop sooner.
        for (int i = 0; i < c.heldSamples + 400 && !envelope.isIdle(); ++i)
        {
            if (i == c.heldSamples)
                envelope.release();
            envelope.next();
            if (envelope.getStage() == release)
                ++releasedSamples;
            const int stage = envelope.getStage();
            if (stage == idle)
                break;
            const float level = envelope.getLevel(), start = envelope.getReleaseStartLevel();
            const float x = markerX(stage, level, start, shape.sustain, xs);
            // Take a release that began at 0.4 and is now at 0.2. The marker is half way along the
            // release line, where the curve is at 0.6 * 0.5 = 0.3, so markerLevel has to return
            // 0.3 and not the real 0.2.
            EXPECT_NEAR(markerLevel(stage, level, start, shape.sustain), curveAt(x), 2e-3f)
                << c.name << ", sample " << i << ", stage " << stage;
        }
        // Proves that the release part was really compared, and that an early release still takes
        // about its full time.
        EXPECT_GT(releasedSamples, 250) << c.name;
    }
}

// The display must show the times the engine plays: compare with the engine
// snapshot for macro settings on both sides of zero and both sides of the
// sustain threshold that switches the decay scaling.
TEST(EnvelopeGeometry, TimesMatchTheEngineSnapshot)
{
    using testing_support::setParameter;
    VelmorSynthAudioProcessor p;
    const EnvelopeDisplay display(p);
    // Columns are easy_attack, easy_length and the sustain used for both envelopes.
    const float settings[][3] = {{0, 0, 20}, {60, -40, 20}, {-70, 80, 50}, {100, 100, 0}, {35, 55, 29.9f}};
    for (const auto& s : settings)
    {
        setParameter(p, "easy_attack", s[0]);
        setParameter(p, "easy_length", s[1]);
        setParameter(p, "a_sustain", s[2]);
        setParameter(p, "f_sustain", s[2]);
        const auto easy = display.readEasyAmounts();
        const auto raw = [&](const char* id) { return display.readParam(id, -1.0f); };
        const auto amp =
            ampEnvelopeShape(raw("a_attack"), raw("a_decay"), raw("a_sustain"), raw("a_release"), easy);
        const auto filter =
            filterEnvelopeShape(raw("f_attack"), raw("f_decay"), raw("f_sustain"), raw("f_release"), easy);
        const auto v = p.makeVoiceParams();
        // Compared exactly, without a tolerance, so the display and the engine have to reach these
        // values by equivalent arithmetic.
        EXPECT_EQ(amp.attack, v.ampAttack) << s[0];
        EXPECT_EQ(amp.decay, v.ampDecay) << s[1] << " " << s[2];
        EXPECT_EQ(amp.sustain, v.ampSustain);
        EXPECT_EQ(amp.release, v.ampRelease) << s[1];
        EXPECT_EQ(filter.attack, v.filterAttack);
        EXPECT_EQ(filter.decay, v.filterDecay);
        EXPECT_EQ(filter.sustain, v.filterSustain);
        EXPECT_EQ(filter.release, v.filterRelease);
    }
    EXPECT_EQ(display.readParam("no_such_parameter", 42.0f), 42.0f);
}
} // namespace
