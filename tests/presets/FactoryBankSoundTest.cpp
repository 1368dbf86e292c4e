#include "ProgramRender.h"
#include "presets/FactoryBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

// The bank as musicians meet it: each program played where its kind of sound
// is played, at three fixed seeds, held to one loudness, free of accidental
// clicks and short of the output clipper.
namespace
{
constexpr double rate = 48000.0;
constexpr double targetLufs = -16.0;
constexpr double toleranceLu = 2.0;
constexpr float onsetLimitDb = 8.0f;      // a zero attack on a soft tone reads 11 to 22
constexpr float chordPeakLimitDb = -0.5f; // clear of the clipper's ceiling at -0.26 dBFS

// The records whose every value is fixed by the product's design. They keep
// their levels and onsets as they are, so only the designed records are held
// to the bank's bounds.
const std::set<juce::String> fixedRecords{
    "Init",        "Simple Saw",     "Square Bass", "Acid Bass", "Supersaw",   "Whistle", "Warm Pad",
    "Shimmer Pad", "String Machine", "Organ",       "Arp Pluck", "Synth Kick", "Alarm",   "Pitch Rise"};

// Sharp hits and plucks whose four-note chord would reach the clipper at the
// bank's loudness: they sit up to 4 LU lower, so a chord of them stays clean.
const std::set<juce::String> heldLower{"Pluck Bass",
                                       "Picked Bass",
                                       "House Organ Bass",
                                       "Synthwave Bass",
                                       "Short Blip",
                                       "Square Pizz",
                                       "Synth Tom",
                                       "Noise Snare",
                                       "Wind",
                                       "Noise Fall",
                                       "Ocean",
                                       "Laser Zap",
                                       "Pew"};

// The seeds a program is judged at: its start phases and noise differ in each.
constexpr juce::int64 seeds[] = {1, 2, 3};
constexpr double seedSpreadLimitLu = 1.5;

// Two oscillators detuned by a few cents beat more slowly than the phrase
// lasts (a short unison note, likewise, ends before its voices drift apart),
// so where the beat starts, a matter of the random start phases, moves the
// phrase's loudness by up to 2.5 LU.
const std::set<juce::String> beatsSlowerThanThePhrase{"Saw Bass", "Wobble Bass", "Growl Bass",
                                                      "Analog Mono Bass", "Staccato Strings"};

// Sounds whose click is the sound: the drums.
bool clickIsTheSound(int program)
{
    return getFactoryPresetCategory(program) == "Drum";
}

std::unique_ptr<VelmorSynthAudioProcessor> load(int program, juce::int64 seed)
{
    auto p = std::make_unique<VelmorSynthAudioProcessor>();
    p->setRandomSeed(seed);
    p->setCurrentProgram(program);
    return p;
}

std::vector<render::NoteEvent> held(std::initializer_list<int> keys, double beats)
{
    std::vector<render::NoteEvent> e;
    for (const int k : keys)
    {
        e.push_back({0.0, k, true});
        e.push_back({beats, k, false});
    }
    return e;
}

class EveryDesignedProgram : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P(EveryDesignedProgram, sitsAtTheBankLoudnessCleanlyAndShortOfTheClipper)
{
    const int program = GetParam();
    const auto name = getFactoryPresetName(program);
    SCOPED_TRACE(name.toStdString());

    std::vector<double> loudness;
    for (const auto seed : seeds)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // The same figures velmor-render --all-programs --seed N reports.
        const auto r = render::measureProgram(program, {rate, seed, {}});
        loudness.push_back(r.registerLufs);
        EXPECT_NEAR(r.registerLufs, targetLufs, heldLower.count(name) > 0 ? 2.0 * toleranceLu : toleranceLu)
            << render::registerName(r.reg);
        EXPECT_LT(r.chordPeakDb, chordPeakLimitDb);
        if (!clickIsTheSound(program))
        {
            EXPECT_LE(r.onsetDb, onsetLimitDb);
        }
    }
    if (beatsSlowerThanThePhrase.count(name) == 0)
    {
        const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
        EXPECT_LE(*loudest - *quietest, seedSpreadLimitLu) << "loudness between seeds";
    }
}

static std::vector<int> designedPrograms()
{
    std::vector<int> programs;
    for (int i = 0; i < getNumFactoryPresets(); ++i)
        if (fixedRecords.count(getFactoryPresetName(i)) == 0)
            programs.push_back(i);
    return programs;
}

INSTANTIATE_TEST_SUITE_P(FactoryBankSound, EveryDesignedProgram, ::testing::ValuesIn(designedPrograms()));

namespace
{
int programNamed(const juce::String& name)
{
    for (int i = 0; i < getNumFactoryPresets(); ++i)
        if (getFactoryPresetName(i) == name)
            return i;
    return -1;
}

juce::AudioBuffer<float> play(const juce::String& name, std::vector<render::NoteEvent> events, double beats,
                              double tail)
{
    auto p = load(programNamed(name), 7);
    return render::renderEvents(*p, events, beats, rate, tail);
}

// The RMS frequency of a stretch of the left channel (the square root of
// the slope's power over the signal's power): where its spectrum's weight lies.
double brightnessHz(const juce::AudioBuffer<float>& a, double fromSeconds, double toSeconds)
{
    const int from = static_cast<int>(fromSeconds * rate), to = static_cast<int>(toSeconds * rate);
    double slope = 0.0, power = 0.0;
    for (int i = from + 1; i < to; ++i)
    {
        const double x = a.getSample(0, i), d = x - a.getSample(0, i - 1);
        slope += d * d;
        power += x * x;
    }
    return power > 0.0 ? std::sqrt(slope / power) * rate / juce::MathConstants<double>::twoPi : 0.0;
}

// Dominant frequency of a stretch of the left channel, from its rising zero crossings.
double crossingHz(const juce::AudioBuffer<float>& a, double fromSeconds, double toSeconds)
{
    const int from = static_cast<int>(fromSeconds * rate), to = static_cast<int>(toSeconds * rate);
    int crossings = 0;
    for (int i = from + 1; i < to; ++i)
        crossings += a.getSample(0, i - 1) < 0.0f && a.getSample(0, i) >= 0.0f;
    return crossings / (toSeconds - fromSeconds);
}

double rmsDb(const juce::AudioBuffer<float>& a, double fromSeconds, double toSeconds)
{
    const int from = static_cast<int>(fromSeconds * rate), to = static_cast<int>(toSeconds * rate);
    return 20.0 * std::log10(std::max(1.0e-9f, a.getRMSLevel(0, from, to - from)));
}
} // namespace

// What the names promise, measured where each sound is played.
TEST(FactoryBankNames, kickFallsBelowOneHundredHertzWithinFiftyMilliseconds)
{
    const auto kick = play("Synth Kick", held({36}, 0.5), 0.5, 0.0);
    EXPECT_GT(crossingHz(kick, 0.0, 0.01), 200.0); // the strike starts high
    EXPECT_LT(crossingHz(kick, 0.05, 0.15), 100.0);
}

TEST(FactoryBankNames, tubularBellStillRingsFourSecondsAfterTheStrike)
{
    // Struck and let go after half a second, as a bell is played.
    const auto bell = play("Tubular Bell", held({60}, 1.0), 1.0, 4.5);
    EXPECT_GT(rmsDb(bell, 4.0, 4.2), rmsDb(bell, 0.0, 0.3) - 40.0);
}

TEST(FactoryBankNames, bubblesRiseInEveryBlip)
{
    const auto bubbles = play("Bubbles", held({60}, 6.0), 6.0, 0.0);
    // Over 20 ms frames the sound brightens far more often than it darkens.
    int rises = 0, falls = 0;
    double previous = brightnessHz(bubbles, 0.2, 0.22);
    for (double t = 0.22; t + 0.02 < 3.0; t += 0.02)
    {
        const double now = brightnessHz(bubbles, t, t + 0.02);
        rises += now > previous;
        falls += now < previous;
        previous = now;
    }
    EXPECT_GT(rises, 2 * falls);
}

namespace
{
// Played in its own register at one seed.
juce::AudioBuffer<float> playInRegister(const juce::String& name, juce::int64 seed)
{
    const int program = programNamed(name);
    const auto reg = render::registerFor(getFactoryPresetCategory(program), name);
    auto p = load(program, seed);
    return render::renderEvents(*p, render::registerPhrase(reg), render::phraseBeats, rate);
}

// Semitones by which the spectral centroid lies below 1 kHz: more is darker.
double darknessSemitones(const juce::AudioBuffer<float>& a)
{
    return 12.0 * std::log2(1000.0 / render::measure(a, rate).centroidHz);
}

// The side signal's power against the mid's, in dB: more is wider.
double sideOverMidDb(const juce::AudioBuffer<float>& a)
{
    double side = 0.0, mid = 0.0;
    for (int i = 0; i < a.getNumSamples(); ++i)
    {
        const double l = a.getSample(0, i), r = a.getSample(1, i);
        mid += (l + r) * (l + r);
        side += (l - r) * (l - r);
    }
    return 10.0 * std::log10(std::max(side, 1.0e-12) / std::max(mid, 1.0e-12));
}

// A sound whose name promises more of a trait than its sibling has.
struct Contrast
{
    const char* sound;
    const char* sibling;
    double (*trait)(const juce::AudioBuffer<float>&);
    double margin; // in the trait's unit
};

const Contrast contrasts[] = {
    {"Soft Square Lead", "Square Lead", darknessSemitones, 4.0}, // a centroid under 0.8 times the sibling's
    {"Ensemble Strings", "Synth Strings", sideOverMidDb, 3.0},
};
} // namespace

TEST(FactoryBankNames, softerAndWiderSiblingsAreClearlySo)
{
    for (const auto& c : contrasts)
        for (const auto seed : seeds)
        {
            SCOPED_TRACE(std::string(c.sound) + " against " + c.sibling + ", seed " + std::to_string(seed));
            const double sound = c.trait(playInRegister(c.sound, seed));
            const double sibling = c.trait(playInRegister(c.sibling, seed));
            EXPECT_GE(sound - sibling, c.margin) << sound << " against " << sibling;
        }
}

TEST(FactoryBankNames, darkBellStrikesWithoutAClickAtTheFootOfItsRange)
{
    // The bell's low-pass softens a jump in level, so it shows most on a low
    // note, where the tone's own steps are smallest. Eight start phases.
    const int program = programNamed("Dark Bell");
    for (juce::int64 seed = 1; seed <= 8; ++seed)
    {
        auto p = load(program, seed);
        const auto note = render::renderEvents(*p, {{0.0, 48, true}}, 0.3, rate, 0.0);
        EXPECT_LE(render::onsetBurstDb(note, rate), 3.0f) << "seed " << seed;
    }
}

TEST(FactoryBankOnset, aZeroAttackOnASoftToneReadsAsAClickAndAShortRampDoesNot)
{
    // The renderer's help and the README read 10 dB or more as a click.
    constexpr float clickDb = 10.0f;
    struct Case
    {
        const char* program;
        float attackMs;
        bool clicks;
    };
    const Case cases[] = {
        {"Simple Sine", 0.0f, true},  {"Simple Triangle", 0.0f, true},  {"Simple Organ", 0.0f, true},
        {"Simple Sine", 2.0f, false}, {"Simple Triangle", 2.0f, false}, {"Simple Organ", 2.0f, false},
    };
    for (const auto& c : cases)
        for (const auto seed : seeds)
        {
            SCOPED_TRACE(std::string(c.program) + ", attack " + std::to_string(c.attackMs) + " ms, seed " +
                         std::to_string(seed));
            const render::Overrides attack{{"a_attack", c.attackMs}, {"easy_attack", 0.0f}};
            const auto r = render::measureProgram(programNamed(c.program), {rate, seed, attack});
            if (c.clicks)
                EXPECT_GE(r.onsetDb, clickDb);
            else
                EXPECT_LT(r.onsetDb, clickDb / 2.0f);
        }
}
