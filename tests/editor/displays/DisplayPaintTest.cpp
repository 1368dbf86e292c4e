/*
 * Renders the display components off screen and judges them by their pixels and status texts.
 * HeldChord queues notes and runs blocks through a real processor; the displays built on that
 * processor read its parameters and live state when painted or asked for text. paintOf turns a
 * component into an image, which is then compared whole, searched for a colour or probed at a
 * single pixel. Parameters and blocks therefore have to come before the paint that should show
 * them. The meter test swaps the processor for a stub source and needs a tick before its paint.
 */
#include "ProcessorFixture.h"
#include "editor/displays/ArpCells.h"
#include "editor/displays/ArpDisplay.h"
#include "editor/displays/EnvelopeDisplay.h"
#include "editor/displays/EnvelopeGeometry.h"
#include "editor/displays/FilterDisplay.h"
#include "editor/displays/MeterBallistics.h"
#include "editor/displays/OutputMeter.h"
#include "editor/displays/UnisonDisplay.h"
#include "editor/displays/WaveDisplay.h"
#include "editor/style/Palette.h"

#include <gtest/gtest.h>

using testing_support::PreparedProcessor;
using testing_support::setParameter;

namespace
{
juce::Image paintOf(juce::Component& c, int w, int h)
{
    c.setBounds(0, 0, w, h);
    // Starts fully transparent, so whatever the component leaves unpainted stays at a known value.
    // The software image type keeps rendering off the platform's native back end.
    juce::Image image(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    juce::Graphics g(image);
    c.paintEntireComponent(g, false); // with the wave's kept outline
    return image;
}

// Exact comparison with no tolerance. Images of different size count as different, which also
// keeps the loop from reading outside the second one.
bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

// Pixels in the area whose colour is close to `colour` (anti-aliased edges aside).
int pixelsNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // Adds up the red, green and blue differences and ignores alpha. A pixel 7 off in each
            // channel totals 21 and counts; one 8 off totals 24 and does not.
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) + std::abs(p.getGreen() - colour.getGreen()) +
                    std::abs(p.getBlue() - colour.getBlue()) <
                24)
                ++count;
        }
    return count;
}

// Display sizes of the editor's layout.
constexpr int displayW = 398, displayH = 156;
// 378 by 120 pixels, x from 10 to 388 and y from 26 to 146. Colour counts stay inside it, so the
// strip along the top and the margins don't add to them.
const juce::Rectangle<int> content(10, 26, displayW - 20, displayH - 36);

// A prepared processor with helpers to hold and let go of notes. Both put their events at the
// start of the next block and then run blocks, since the notes take effect only as audio is
// processed.
struct HeldChord : PreparedProcessor
{
    void play(std::initializer_list<int> notes, int blocks = 8)
    {
        for (int n : notes)
            midi.addEvent(juce::MidiMessage::noteOn(1, n, 0.8f), 0);
        run(blocks);
    }
    void release(std::initializer_list<int> notes, int blocks)
    {
        for (int n : notes)
            midi.addEvent(juce::MidiMessage::noteOff(1, n), 0);
        run(blocks);
    }
    void run(int blocks)
    {
        for (int i = 0; i < blocks; ++i)
            process(512);
    }
    VelmorSynthAudioProcessor& p() { return *processor; }
};

TEST(DisplayPaint, StatusTextsFollowAHeldChord)
{
    HeldChord chord;
    FilterDisplay filter(chord.p());
    EnvelopeDisplay envelope(chord.p());
    UnisonDisplay unison(chord.p());
    // With no voice playing, the filter text is the set cutoff and the envelope text is empty.
    setParameter(chord.p(), "cutoff", 440.0f);
    EXPECT_EQ(filter.statusText(), "440 Hz");
    EXPECT_EQ(envelope.statusText(), "");

    chord.play({60, 64, 67});
    EXPECT_TRUE(filter.statusText().startsWith("now ")) << filter.statusText();
    EXPECT_EQ(envelope.statusText(), "3 voices");

    // 2000 blocks of 512 are just over a million samples, long enough for the release tails to end
    // and the voice count to return to 0.
    chord.release({60, 64, 67}, 2000);
    EXPECT_EQ(filter.statusText(), "440 Hz");
    EXPECT_EQ(envelope.statusText(), "");

    // The bright macro's push is shown clamped to the audible range.
    setParameter(chord.p(), "cutoff", 30.0f);
    setParameter(chord.p(), "easy_bright", -100.0f);
    EXPECT_EQ(filter.statusText(), "20 Hz");
    setParameter(chord.p(), "cutoff", 12000.0f);
    setParameter(chord.p(), "easy_bright", 100.0f);
    EXPECT_EQ(filter.statusText(), "20.00 kHz");

    // The parameter starts at 0, so 3 means four voices.
    setParameter(chord.p(), "unison", 3.0f);
    setParameter(chord.p(), "unison_detune", 20.0f);
    EXPECT_EQ(unison.statusText(), juce::String(juce::CharPointer_UTF8("4 voices  \xc2\xb1"
                                                                       "20.0 ct")));
}

TEST(DisplayPaint, RepaintsWithTheSameInputsGiveTheSamePixels)
{
    HeldChord chord;
    // Noise is the part most likely to differ from one paint to the next, so it has to be in the
    // mix for this test to mean much.
    setParameter(chord.p(), "noise_level", 40.0f);
    setParameter(chord.p(), "osc2_level", 50.0f);
    setParameter(chord.p(), "unison", 4.0f);
    setParameter(chord.p(), "arp_on", 1.0f);
    // No block runs after this, so the live state the displays read stays the same for both
    // paints.
    chord.play({60, 64, 67}, 20);

    WaveDisplay wave(chord.p());
    UnisonDisplay unison(chord.p());
    FilterDisplay filter(chord.p());
    EnvelopeDisplay envelope(chord.p());
    ArpDisplay arp(chord.p());
    const std::pair<juce::Component*, const char*> displays[] = {
        {&wave, "wave"}, {&unison, "unison"}, {&filter, "filter"}, {&envelope, "envelope"}, {&arp, "arp"}};
    for (const auto& [c, name] : displays)
    {
        const auto first = paintOf(*c, displayW, displayH);
        EXPECT_TRUE(samePixels(first, paintOf(*c, displayW, displayH))) << name;
        // Without this check a display that drew nothing would pass the comparison above.
        EXPECT_FALSE(samePixels(first, juce::Image(juce::Image::ARGB, displayW, displayH, true))) << name;
    }
}

// A noisy outline is kept as an image, and a new mix never shows the old one.
TEST(DisplayPaint, TheKeptWaveFollowsEveryChangeOfTheMix)
{
    VelmorSynthAudioProcessor p;
    WaveDisplay wave(p);
    const auto saw = paintOf(wave, displayW, displayH);
    // The cached image belongs to the trace component inside the display, not to the display
    // itself. It is null until a noisy mix has been painted.
    EXPECT_EQ(wave.getTrace().getCachedComponentImage(), nullptr) << "a smooth outline is drawn each time";

    setParameter(p, "noise_level", 60.0f);
    const auto noisy = paintOf(wave, displayW, displayH);
    EXPECT_NE(wave.getTrace().getCachedComponentImage(), nullptr);
    EXPECT_FALSE(samePixels(saw, noisy));
    // The second paint can come from the kept image and has to match the one that created it.
    EXPECT_TRUE(samePixels(noisy, paintOf(wave, displayW, displayH)));

    // The changes add up: each entry is applied on top of those before it. The picture is taken
    // again just before each one, so a difference can come only from that parameter.
    for (const auto& [id, value] : {std::pair<const char*, float>{"osc1_wave", 2.0f},
                                    {"noise_level", 30.0f},
                                    {"osc2_level", 80.0f},
                                    {"sub_level", 40.0f}})
    {
        const auto before = paintOf(wave, displayW, displayH);
        setParameter(p, id, value);
        EXPECT_FALSE(samePixels(before, paintOf(wave, displayW, displayH))) << id;
    }
    // Back to the first noisy mix: the same picture as then.
    for (const auto& [id, value] : {std::pair<const char*, float>{"osc1_wave", 0.0f},
                                    {"noise_level", 60.0f},
                                    {"osc2_level", 0.0f},
                                    {"sub_level", 0.0f}})
        setParameter(p, id, value);
    // An exact match needs the noise to repeat and nothing from the mixes in between to remain in
    // the kept image.
    EXPECT_TRUE(samePixels(noisy, paintOf(wave, displayW, displayH)));
}

TEST(DisplayPaint, SilentMixDrawsNoWave)
{
    VelmorSynthAudioProcessor p;
    WaveDisplay wave(p);
    const auto accent = palette::accentViolet;
    EXPECT_GT(pixelsNear(paintOf(wave, displayW, displayH), content, accent), 200);

    // Oscillator 1 is the only source up by default, so this silences the mix. The accent colour
    // must then be gone completely, not just drawn as a flat line.
    setParameter(p, "osc1_level", 0.0f);
    EXPECT_EQ(pixelsNear(paintOf(wave, displayW, displayH), content, accent), 0);

    setParameter(p, "sub_level", 50.0f);
    // Another source brings the outline back, so the empty picture was not left over from the
    // silent mix.
    EXPECT_GT(pixelsNear(paintOf(wave, displayW, displayH), content, accent), 200);
}

// The white marker dots of FILTER and ENVELOPE, and the filled live curve,
// appear only while a voice plays.
TEST(DisplayPaint, LiveMarkersOnlyWhileAVoicePlays)
{
    HeldChord chord;
    setParameter(chord.p(), "a_sustain", 60.0f);
    FilterDisplay filter(chord.p());
    EnvelopeDisplay envelope(chord.p());
    const auto white = palette::white;
    // The colour that results on screen when amber at alpha 0x1f (31 of 255, about 12%) lies over
    // the panel. The search needs this blend, because the pure amber is not what the fill leaves
    // in the image.
    const auto liveFill =
        palette::displayPanel.overlaidWith(palette::accentAmber.withAlpha(juce::uint8(0x1f)));
    // 100 by 20 pixels, x from 10 to 110 and y from 116 to 136, near the bottom left. That is 2000
    // pixels, so the later count of more than 1000 asks for over half of it to be filled.
    const juce::Rectangle<int> belowCurve(content.getX(), content.getBottom() - 30, 100, 20);
    EXPECT_EQ(pixelsNear(paintOf(envelope, displayW, displayH), content, white), 0);
    EXPECT_EQ(pixelsNear(paintOf(filter, displayW, displayH), content, white), 0);
    EXPECT_EQ(pixelsNear(paintOf(filter, displayW, displayH), belowCurve, liveFill), 0);

    chord.play({60}, 40); // well into the sustain
    const auto& state = chord.p().getEngine().displayState();
    // Stops the test here if the voice is in another stage, because the pixel counts below assume
    // a sounding, sustained note.
    ASSERT_EQ(state.ampStage.load(), displays::sustain);
    EXPECT_GT(pixelsNear(paintOf(envelope, displayW, displayH), content, white), 20);
    const auto live = paintOf(filter, displayW, displayH);
    EXPECT_GT(pixelsNear(live, content, white), 20);
    EXPECT_GT(pixelsNear(live, belowCurve, liveFill), 1000);
}

// Ignores the arguments, so both channels report the same level, and the test can change it
// between ticks.
struct StubMeterSource : MeterSource
{
    float level = 0.0f;
    float getMeterLevel(bool, int) const override { return level; }
};

TEST(DisplayPaint, MeterBarsAndReadoutFromTheSource)
{
    StubMeterSource source;
    OutputMeter meter(source);
    // Has to use the same size as the paint in barAt, or the probed pixels would miss the bar.
    const auto m = displays::MeterLayout::forSize(70.0f, 156.0f);
    const int barCentre = int(m.barX(0) + m.barW / 2.0f);
    const auto trackColour = palette::meterTrack;
    // Paints afresh and reads one pixel in the middle of the first bar, two pixels below the given
    // level. Track colour there means that the bar does not reach that level.
    auto barAt = [&](float db)
    {
        const auto image = paintOf(meter, 70, 156);
        return image.getPixelAt(barCentre, int(m.yOf(db)) + 2);
    };

    meter.tick();
    EXPECT_EQ(barAt(-40.0f), trackColour); // silence: only the track
    EXPECT_EQ(displays::meterReadout(meter.ballistics().peakDb[0], meter.ballistics().peakDb[1]), "-inf");

    source.level = 1.0f;
    // One tick has to be enough to bring the bar from silence past -1 dB, so a peak shows without
    // a slow rise.
    meter.tick();
    EXPECT_NE(barAt(-40.0f), trackColour);
    EXPECT_NE(barAt(-1.0f), trackColour);
    EXPECT_EQ(barAt(3.0f), trackColour); // above the 0 dB top of the bar

    // 20 * log10(4) is about 12.04 dB.
    source.level = 4.0f; // +12 dB: the bar fills the track
    meter.tick();
    EXPECT_NE(barAt(5.5f), trackColour);
}

TEST(DisplayPaint, ArpStripShowsCellsOnlyWhileOnWithKeysHeld)
{
    HeldChord chord;
    ArpDisplay arp(chord.p());
    const juce::Rectangle<int> inner(8, 12, 200 - 16, 60 - 24);
    const auto teal = palette::accentTeal;
    // These notes arrive while the arpeggiator is off, so no cell appears although keys are held.
    chord.play({60, 64, 67}, 4);
    EXPECT_EQ(pixelsNear(paintOf(arp, 200, 60), inner, teal), 0); // off

    setParameter(chord.p(), "arp_on", 1.0f);
    chord.run(4);
    EXPECT_EQ(chord.p().getArpeggiator().publishedSteps(), 0); // keys held before it went on are gone
    EXPECT_EQ(pixelsNear(paintOf(arp, 200, 60), inner, teal), 0);

    // Note-ons that come after the switch do count: three notes give three steps.
    chord.play({60, 64, 67}, 4);
    ASSERT_EQ(chord.p().getArpeggiator().publishedSteps(), 3);
    const int playing = chord.p().getArpeggiator().playingStep();
    // A negative step would match no cell, and the loop below would then expect no teal at all.
    ASSERT_GE(playing, 0);
    const auto image = paintOf(arp, 200, 60);
    const float cellW = displays::arpCellWidth(float(inner.getWidth()), 3);
    for (int i = 0; i < 3; ++i)
    {
        // Four pixels in from the cell's left and top, clear of its edge.
        const auto corner = image.getPixelAt(int(displays::arpCellX(i, cellW)) + 4, 12 + 4);
        // Checks both directions at once: the playing cell must be solid teal, and the other two
        // must not be.
        EXPECT_EQ(corner == teal, i == playing) << "cell " << i;
    }
}
} // namespace
