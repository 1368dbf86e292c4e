/*
 * Checks how a sound's parameters are turned into a description a player can read. Parameter
 * values, a factory preset or a stored tree become a Features record, analyse turns that into an
 * Info with a shape and flags, and tags, sound groups and the tweak hint are built from it. Most
 * tests start from a default Features and change a few fields, so their results also rest on those
 * defaults. Two tests go through a real processor instead, to tie the record to the engine's voice
 * parameters and to the saved state format.
 */
#include "presets/Character.h"
#include "ProcessorFixture.h"
#include "presets/FactoryBank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using character::Features;
using character::Info;
using character::Shape;

namespace
{
// Drops colour and description, so a comparison covers the text and order of the tags alone.
juce::StringArray labelsOf(const std::vector<character::Tag>& tags)
{
    juce::StringArray labels;
    for (const auto& t : tags)
        labels.add(t.label);
    return labels;
}

// Accepts any id, so a hint candidate drops out for what the sound is and not for a missing
// parameter.
const character::ParameterExists everyId = [](const juce::String&) { return true; };

// The expected texts hold Japanese, and juce::String's plain char constructor is meant for ASCII,
// so the bytes are decoded as UTF-8 explicitly.
juce::String u8(const char* s)
{
    return juce::String::fromUTF8(s);
}

// Skewed ranges give back their default a few ulps away after the round trip.
void expectClose(float a, float b)
{
    // The tolerance is relative above 1 and absolute below it: a cutoff of 8000 may be off by
    // 0.08, a sustain of 0.3 by 0.00001.
    EXPECT_NEAR(a, b, 1e-5f * std::max(1.0f, std::abs(b)));
}

// Compares field by field, so a field added to Features needs its own line here or a difference in
// it goes unnoticed. Counts, modes and switches must match exactly; the other values go through
// expectClose.
void expectSameFeatures(const Features& a, const Features& b)
{
    expectClose(a.ampAttack, b.ampAttack);
    expectClose(a.ampDecay, b.ampDecay);
    expectClose(a.ampSustain, b.ampSustain);
    expectClose(a.ampRelease, b.ampRelease);
    expectClose(a.filterAttack, b.filterAttack);
    expectClose(a.filterDecay, b.filterDecay);
    expectClose(a.filterEnv, b.filterEnv);
    expectClose(a.resonance, b.resonance);
    expectClose(a.noise, b.noise);
    expectClose(a.lfoPitch, b.lfoPitch);
    expectClose(a.lfoCutoff, b.lfoCutoff);
    expectClose(a.chorusMix, b.chorusMix);
    expectClose(a.delayMix, b.delayMix);
    expectClose(a.reverbMix, b.reverbMix);
    EXPECT_EQ(a.unisonVoices, b.unisonVoices);
    expectClose(a.unisonWidth, b.unisonWidth);
    EXPECT_EQ(a.playMode, b.playMode);
    expectClose(a.cutoff, b.cutoff);
    expectClose(a.sub, b.sub);
    expectClose(a.glide, b.glide);
    expectClose(a.unisonDetune, b.unisonDetune);
    expectClose(a.lfoRate, b.lfoRate);
    expectClose(a.pitchEnv, b.pitchEnv);
    EXPECT_EQ(a.arpOn, b.arpOn);
}
} // namespace

TEST(Character, defaultSoundIsPlainLongAndInTheStarterGroups)
{
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    // The struct's own initial values must agree with both the parameter defaults and factory
    // preset 0. The tests below that begin with a bare Features rely on this to stand for the
    // default sound.
    const Features defaults;
    expectSameFeatures(character::featuresFromParameters(state), defaults);
    expectSameFeatures(character::featuresFromPreset(state, getFactoryPresets()[0]), defaults);

    const auto info = character::analyse(defaults);
    EXPECT_EQ(info.shape, Shape::Long);
    EXPECT_TRUE(info.plain);
    // A limit of 99 is more than there are tags, so nothing is cut. CHORDS stands here where a
    // sound with oneNote set shows ONE NOTE.
    EXPECT_EQ(labelsOf(character::makeTags(info, 99)), juce::StringArray({"LONG", "PLAIN", "CHORDS"}));
    EXPECT_EQ(labelsOf(character::makeTags(info, 2)), juce::StringArray({"LONG", "PLAIN"}));

    // Groups may overlap: the default sound belongs to two of the six, and the titles are
    // collected in the order soundGroups returns them.
    juce::StringArray groups;
    for (const auto& g : character::soundGroups())
        if (g.contains(info))
            groups.add(g.title);
    EXPECT_EQ(groups, juce::StringArray({"Plain long tones (start here)", "Long tones"}));
    EXPECT_EQ(character::soundGroups().size(), 6u);
}

TEST(Character, shapeThresholds)
{
    struct Case
    {
        // The columns run sustain, attack, decay, which is the order the rows below must follow.
        float sustain, attack, decay;
        Shape expected;
    };
    // Sustain is decided first. From 0.3 up, an attack of 0.25 s or more makes a Swell and a
    // faster one Long. Below 0.3 the attack no longer counts: 0.29 with a 1 s attack still Fades.
    // Short needs a sustain under 0.05 and a decay of at most 0.45 s, so 0.04 with 0.46 s Fades,
    // and so does 0.05 with 0.1 s.
    const Case cases[] = {
        {0.3f, 0.25f, 0.3f, Shape::Swell},  {0.3f, 0.2499f, 0.3f, Shape::Long},
        {1.0f, 2.0f, 0.3f, Shape::Swell},   {0.04f, 0.0f, 0.45f, Shape::Short},
        {0.04f, 0.0f, 0.46f, Shape::Fades}, {0.05f, 0.0f, 0.1f, Shape::Fades},
        {0.29f, 1.0f, 0.1f, Shape::Fades},  {0.0f, 0.0f, 0.0f, Shape::Short},
    };
    for (const auto& c : cases)
    {
        Features f;
        f.ampSustain = c.sustain;
        f.ampAttack = c.attack;
        f.ampDecay = c.decay;
        EXPECT_EQ(character::analyse(f).shape, c.expected) << c.sustain << " " << c.attack << " " << c.decay;
    }
}

TEST(Character, flagsAtTheirThresholds)
{
    struct Case
    {
        const char* what;
        // Plain function pointers keep the table simple, but the lambdas in it can't capture
        // anything.
        void (*set)(Features&);
        bool (*flag)(const Info&);
        bool expected;
    };
    const Case cases[] = {
        {"sweep: -12 st, 1.5 s decay",
         [](Features& f)
         {
             // The envelope amount counts by size, not sign, so -12 is enough where 11.9 is not,
             // however long the decay.
             f.filterEnv = -12;
             f.filterDecay = 1.5f;
         },
         [](const Info& i) { return i.sweep; }, true},
        {"sweep: 11.9 st",
         [](Features& f)
         {
             f.filterEnv = 11.9f;
             f.filterDecay = 3;
         },
         [](const Info& i) { return i.sweep; }, false},
        {"sweep: slow attack",
         [](Features& f)
         {
             // The decay is left at its default, which is too short to count, so this row shows
             // that a slow attack alone makes a sweep.
             f.filterEnv = 20;
             f.filterAttack = 0.5f;
         },
         [](const Info& i) { return i.sweep; }, true},
        {"sweep: fast envelope",
         [](Features& f)
         {
             f.filterEnv = 20;
             // Both times sit just under their limits of 0.5 s and 1.5 s, so even a large amount
             // of 20 is no sweep.
             f.filterAttack = 0.49f;
             f.filterDecay = 1.49f;
         },
         [](const Info& i) { return i.sweep; }, false},
        {"wide: 3 voices at 0.4",
         [](Features& f)
         {
             f.unisonVoices = 3;
             f.unisonWidth = 0.4f;
         },
         [](const Info& i) { return i.wide; }, false},
        {"wide: 2 voices at 0.5",
         [](Features& f)
         {
             // Width needs at least two voices and a spread of 0.5 together. Three voices at 0.4
             // fail on the spread, and a single voice fails even at full spread, while chorus is
             // enough by itself.
             f.unisonVoices = 2;
             f.unisonWidth = 0.5f;
         },
         [](const Info& i) { return i.wide; }, true},
        {"wide: one voice, full width", [](Features& f) { f.unisonWidth = 1; },
         [](const Info& i) { return i.wide; }, false},
        {"wide: chorus 0.2", [](Features& f) { f.chorusMix = 0.2f; }, [](const Info& i) { return i.wide; },
         true},
        {"vibrato 5", [](Features& f) { f.lfoPitch = 5; }, [](const Info& i) { return i.vibrato; }, true},
        {"vibrato 4.9", [](Features& f) { f.lfoPitch = 4.9f; }, [](const Info& i) { return i.vibrato; },
         false},
        {"wobble 8", [](Features& f) { f.lfoCutoff = 8; }, [](const Info& i) { return i.wobble; }, true},
        {"echo 0.05", [](Features& f) { f.delayMix = 0.05f; }, [](const Info& i) { return i.echo; }, true},
        {"reverb 0.049", [](Features& f) { f.reverbMix = 0.049f; }, [](const Info& i) { return i.reverb; },
         false},
        {"pitch -6", [](Features& f) { f.pitchEnv = -6; }, [](const Info& i) { return i.pitch; }, true},
        {"one note in legato", [](Features& f) { f.playMode = 2; }, [](const Info& i) { return i.oneNote; },
         true},
        // What keeps a sound plain, and what does not.
        {"plain despite width and chorus",
         [](Features& f)
         {
             // Two voices are the most a plain sound may have, since three fail below; heavy
             // chorus doesn't count against it.
             f.unisonVoices = 2;
             f.chorusMix = 0.9f;
         },
         [](const Info& i) { return i.plain; }, true},
        {"plain with reverb 0.29", [](Features& f) { f.reverbMix = 0.29f; },
         [](const Info& i) { return i.plain; }, true},
        {"not plain: reverb 0.3", [](Features& f) { f.reverbMix = 0.3f; },
         [](const Info& i) { return i.plain; }, false},
        {"not plain: attack 0.1", [](Features& f) { f.ampAttack = 0.1f; },
         [](const Info& i) { return i.plain; }, false},
        {"not plain: resonance 0.35", [](Features& f) { f.resonance = 0.35f; },
         [](const Info& i) { return i.plain; }, false},
        {"not plain: noise 0.05", [](Features& f) { f.noise = 0.05f; }, [](const Info& i) { return i.plain; },
         false},
        {"not plain: 3 voices", [](Features& f) { f.unisonVoices = 3; },
         [](const Info& i) { return i.plain; }, false},
        {"not plain: arp", [](Features& f) { f.arpOn = true; }, [](const Info& i) { return i.plain; }, false},
        {"not plain: fades", [](Features& f) { f.ampSustain = 0.2f; }, [](const Info& i) { return i.plain; },
         false},
    };
    for (const auto& c : cases)
    {
        // Each row starts from a new default record, so nothing one row sets can carry over to the
        // next.
        Features f;
        c.set(f);
        EXPECT_EQ(c.flag(character::analyse(f)), c.expected) << c.what;
    }
}

TEST(Character, tagsComeInFixedOrderAndAreCutFromTheEnd)
{
    // Filled by hand and not by analyse, which would not call a fading sound plain. This way the
    // order of all the tags can be seen in a single list.
    Info all;
    all.shape = Shape::Fades;
    all.plain = all.arp = all.pitch = all.oneNote = all.vibrato = all.wobble = all.sweep = all.wide =
        all.echo = all.reverb = true;
    const juce::StringArray full{"FADES",  "PLAIN", "ARP",  "PITCH", "ONE NOTE", "VIBRATO",
                                 "WOBBLE", "SWEEP", "WIDE", "ECHO",  "REVERB"};
    EXPECT_EQ(labelsOf(character::makeTags(all, 99)), full);
    EXPECT_EQ(labelsOf(character::makeTags(all, 3)), juce::StringArray({"FADES", "PLAIN", "ARP"}));
    // The limit covers the shape tag too, so zero leaves nothing at all.
    EXPECT_TRUE(character::makeTags(all, 0).empty());

    const auto tags = character::makeTags(all, 99);
    // The indices follow the full order above: 0 is FADES, 1 PLAIN, 2 ARP and 10 REVERB. A tag
    // added in between shifts them.
    EXPECT_EQ(tags[0].colour, 0xffe0a13au);
    EXPECT_EQ(tags[1].colour, 0xffc8a24au);
    EXPECT_EQ(tags[2].colour, 0xffa9cf4au);
    EXPECT_EQ(tags[10].colour, 0xff9aa6b8u);
    EXPECT_EQ(tags[10].description, u8("部屋の響き（リバーブ）が付いている"));

    struct ShapeCase
    {
        Shape shape;
        const char* label;
        std::uint32_t colour;
    };
    // FADES has the same colour here as in the full list above, so shapeTag and makeTags must
    // agree on it.
    for (const auto& c :
         {ShapeCase{Shape::Long, "LONG", 0xff4fbf6b}, ShapeCase{Shape::Swell, "SWELL", 0xff33c1c9},
          ShapeCase{Shape::Fades, "FADES", 0xffe0a13a}, ShapeCase{Shape::Short, "SHORT", 0xffe9608e}})
    {
        EXPECT_EQ(character::shapeTag(c.shape).label, c.label);
        EXPECT_EQ(character::shapeTag(c.shape).colour, c.colour);
    }
    EXPECT_EQ(character::shapeTag(Shape::Short).description, u8("すぐに消える短い音（ポロン・ポツッ）"));
}

TEST(Character, tweakHintPicksTheFirstThreeThatApply)
{
    // Runs analyse on the same record it passes on, so the flags and the raw values the hint looks
    // at can't disagree.
    const auto hintFor = [](const Features& f, const character::ParameterExists& exists = everyId)
    { return character::tweakHint(f, character::analyse(f), exists); };

    // Has more candidates than the three places, so the order of preference decides: lfo_pitch
    // comes fourth and is left out until arp_rate is missing.
    Features busy;
    busy.arpOn = true;
    busy.lfoCutoff = 8;
    busy.lfoPitch = 5;
    auto hint = hintFor(busy);
    EXPECT_EQ(hint.ids, juce::StringArray({"arp_rate", "lfo_cutoff", "lfo_rate"}));
    EXPECT_EQ(hint.caption,
              u8("いじるならここ：ARP RATE＝刻みの速さ／LFO CUTOFF＝揺れの深さ／LFO RATE＝揺れの速さ"));

    // A hint may name fewer than three controls; the default sound has just two. The caption lists
    // them in the same order as the ids.
    hint = hintFor(Features{});
    EXPECT_EQ(hint.ids, juce::StringArray({"cutoff", "a_release"}));
    EXPECT_EQ(hint.caption, u8("いじるならここ：CUTOFF＝明るさ／AMP の R＝離したあとの余韻"));

    // A missing parameter gives its place to the next candidate.
    hint = hintFor(busy, [](const juce::String& id) { return id != "arp_rate"; });
    EXPECT_EQ(hint.ids, juce::StringArray({"lfo_cutoff", "lfo_rate", "lfo_pitch"}));

    // A sweep never names the envelope amount, however large.
    Features sweep;
    // A size of 40 with a 2 s decay is a sweep, so f_attack takes the first place.
    sweep.filterEnv = -40;
    sweep.filterDecay = 2;
    EXPECT_EQ(hintFor(sweep).ids, juce::StringArray({"f_attack", "cutoff", "a_release"}));
    Features snap;
    // An amount of 18 is large enough for a sweep, but the default envelope times are too short,
    // so here the amount itself is the control to name.
    snap.filterEnv = 18;
    EXPECT_EQ(hintFor(snap).ids, juce::StringArray({"filter_env", "cutoff", "a_release"}));

    Features mono;
    mono.playMode = 1;
    mono.glide = 0.03f;
    mono.sub = 0.3f;
    // With no sustain the decay shapes the note, so a_decay leads and the release, offered for the
    // sustained default, doesn't appear.
    mono.ampSustain = 0;
    EXPECT_EQ(hintFor(mono).ids, juce::StringArray({"a_decay", "glide", "sub_level"}));
    mono.playMode = 0; // glide only matters one note at a time
    EXPECT_EQ(hintFor(mono).ids, juce::StringArray({"a_decay", "sub_level", "cutoff"}));

    // An empty check lets no parameter through, and the caption keeps just its lead-in.
    EXPECT_EQ(character::tweakHint(Features{}, character::analyse(Features{}), nullptr).caption,
              u8("いじるならここ："));
}

TEST(Character, instrumentLabels)
{
    struct Case
    {
        const char* name;
        const char* category;
        const char* label;
    };
    // A telling name wins over the category: Ocean gives Waves, while Laser Zap, also FX, gets the
    // general Sound effect. The more specific word wins within a name as well: Church Organ is a
    // Pipe organ but Simple Organ an Organ, and Bell Pluck is a Bell though its category is Pluck.
    const Case cases[] = {
        {"Simple Saw", "Simple", ""},
        {"Lead", "Lead", "Synth lead"},
        {"Ocean", "FX", "Waves"},
        {"Wurly", "Keys", "Electric piano"},
        {"Polysynth Keys", "Keys", "Keys"},
        {"Church Organ", "Keys", "Pipe organ"},
        {"Simple Organ", "Simple", "Organ"},
        {"Bell Pluck", "Pluck", "Bell"},
        {"Synth Kick", "Drum", ""},
        {"Arp Pluck", "Arp", ""},
        {"Init", "Basic", ""},
        {"Laser Zap", "FX", "Sound effect"},
        {"Staccato Strings", "Strings", "Short strings"},
        {"Synth Brass", "Brass", "Brass section"},
        {"Fat Mono Bass", "Bass", "Bass"},
        {"whistle", "Lead", "Synth lead"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(character::instrumentLabel(c.name, c.category), juce::String(c.label)) << c.name;
}

TEST(Character, easyMacros)
{
    // The four amounts after the record are bright, attack, length and space, each tried here
    // between -1 and 1. Full bright is three octaves: 1000 Hz times 8 is 8000, divided by 8 is
    // 125.
    Features f;
    f.cutoff = 1000;
    EXPECT_FLOAT_EQ(character::applyEasyMacros(f, 1, 0, 0, 0).cutoff, 8000.0f);
    EXPECT_FLOAT_EQ(character::applyEasyMacros(f, -1, 0, 0, 0).cutoff, 125.0f);
    // The result is held to 20 to 20000 Hz: 8000 times 8 would be 64000, and 100 divided by 8
    // would be 12.5.
    f.cutoff = 8000;
    EXPECT_FLOAT_EQ(character::applyEasyMacros(f, 1, 0, 0, 0).cutoff, 20000.0f);
    f.cutoff = 100;
    EXPECT_FLOAT_EQ(character::applyEasyMacros(f, -1, 0, 0, 0).cutoff, 20.0f);

    // One amount moves both envelopes' attacks. The two directions differ in scale: fully up gives
    // about a second, fully down leaves a very short attack that is still above zero.
    const auto attack = character::applyEasyMacros(Features{}, 0, 1, 0, 0);
    EXPECT_FLOAT_EQ(attack.ampAttack, 1.02f);
    EXPECT_FLOAT_EQ(attack.filterAttack, 1.02f);
    EXPECT_FLOAT_EQ(character::applyEasyMacros(Features{}, 0, -1, 0, 0).ampAttack, 0.000625f);

    auto held = character::applyEasyMacros(Features{}, 0, 0, 0.5f, 0);
    EXPECT_FLOAT_EQ(held.ampDecay, 0.3f); // sustained: the decay stays
    EXPECT_FLOAT_EQ(held.ampRelease, 1.35f);
    Features fading;
    // Just under the sustain of 0.3 that separates held sounds from fading ones, so length now
    // stretches the decay too: 0.3 s times 2 to the power 1.5 is about 0.85 s.
    fading.ampSustain = 0.29f;
    EXPECT_FLOAT_EQ(character::applyEasyMacros(fading, 0, 0, 1, 0).ampDecay, 0.3f * std::exp2(1.5f));

    Features wet;
    wet.reverbMix = 0.2f;
    wet.chorusMix = 0.5f;
    wet.delayMix = 0.4f;
    // Upwards, space raises reverb from 0.2 to 0.6 and chorus from 0.5 to 0.7 and opens the unison
    // width, but leaves the delay alone. Downwards it takes the delay out along with the rest.
    const auto full = character::applyEasyMacros(wet, 0, 0, 0, 1);
    EXPECT_FLOAT_EQ(full.reverbMix, 0.6f);
    EXPECT_FLOAT_EQ(full.chorusMix, 0.7f);
    EXPECT_FLOAT_EQ(full.delayMix, 0.4f);
    EXPECT_FLOAT_EQ(full.unisonWidth, 1.0f);
    EXPECT_FLOAT_EQ(full.cutoff, 8000.0f); // space alone moves only its four fields
    const auto dry = character::applyEasyMacros(wet, 0, 0, 0, -1);
    // None of the four levels should be negative, so a sum of zero means each one is zero.
    EXPECT_FLOAT_EQ(dry.reverbMix + dry.chorusMix + dry.delayMix + dry.unisonWidth, 0.0f);
}

TEST(Character, liveFeaturesMatchWhatTheEnginePlays)
{
    using testing_support::setParameter;
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    // Uneven values, differing from field to field, so that a skipped or swapped parameter shows
    // up. The four easy amounts are non-zero with both signs, so the macros must act here just as
    // in the engine; the sustain of 12.3 percent is low enough for length to move the decay as
    // well.
    const std::pair<const char*, float> edits[] = {
        {"a_attack", 37.3f},    {"a_decay", 777},        {"a_sustain", 12.3f},   {"a_release", 1234},
        {"f_attack", 444},      {"f_decay", 2222},       {"filter_env", -17.3f}, {"resonance", 33.3f},
        {"noise_level", 7.7f},  {"lfo_pitch", 13.3f},    {"lfo_cutoff", 9.9f},   {"chorus_mix", 23.4f},
        {"delay_mix", 45.6f},   {"reverb_mix", 12.1f},   {"unison", 4},          {"unison_width", 33.3f},
        {"play_mode", 2},       {"cutoff", 1234},        {"sub_level", 55.5f},   {"glide", 123},
        {"unison_detune", 31},  {"lfo_rate", 0.7f},      {"pitch_env", 13},      {"arp_on", 1},
        {"easy_bright", 37.1f}, {"easy_attack", -42.2f}, {"easy_length", 63.3f}, {"easy_space", -18.8f},
    };
    for (const auto& [id, value] : edits)
        setParameter(processor, id, value);

    // Both sides are read after the last edit and compared to within a few float steps, so the two
    // paths have to do the same conversions, not merely similar ones.
    const auto f = character::featuresFromParameters(state);
    const auto v = processor.makeVoiceParams();
    EXPECT_FLOAT_EQ(f.ampAttack, v.ampAttack);
    EXPECT_FLOAT_EQ(f.ampDecay, v.ampDecay);
    EXPECT_FLOAT_EQ(f.ampSustain, v.ampSustain);
    EXPECT_FLOAT_EQ(f.ampRelease, v.ampRelease);
    EXPECT_FLOAT_EQ(f.filterAttack, v.filterAttack);
    EXPECT_FLOAT_EQ(f.filterDecay, v.filterDecay);
    EXPECT_FLOAT_EQ(f.filterEnv, v.filterEnvAmount);
    EXPECT_FLOAT_EQ(f.resonance, v.resonance);
    EXPECT_FLOAT_EQ(f.noise, v.noiseLevel);
    EXPECT_FLOAT_EQ(f.lfoPitch, v.lfoToPitch);
    EXPECT_FLOAT_EQ(f.lfoCutoff, v.lfoToCutoff);
    EXPECT_FLOAT_EQ(f.chorusMix, v.chorusMix);
    EXPECT_FLOAT_EQ(f.delayMix, v.delayMix);
    EXPECT_FLOAT_EQ(f.reverbMix, v.reverbMix);
    EXPECT_EQ(f.unisonVoices, v.unisonVoices);
    EXPECT_FLOAT_EQ(f.unisonWidth, v.unisonWidth);
    EXPECT_EQ(f.playMode, v.playMode);
    EXPECT_FLOAT_EQ(f.cutoff, v.cutoff);
    EXPECT_FLOAT_EQ(f.sub, v.subLevel);
    EXPECT_FLOAT_EQ(f.glide, v.glideTime);
    EXPECT_FLOAT_EQ(f.unisonDetune, v.unisonDetune);
    EXPECT_FLOAT_EQ(f.lfoRate, v.lfoRate);
    EXPECT_FLOAT_EQ(f.pitchEnv, v.pitchEnvAmount);
    EXPECT_TRUE(f.arpOn);
}

TEST(Character, storedTreeIsReadLikeTheLiveParameters)
{
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    testing_support::setParameter(processor, "cutoff", 300); // live value the tree must not leak

    // Builds a child in the layout AudioProcessorValueTreeState saves: type PARAM with an id and a
    // value. A void value leaves the property out altogether, which is how the resonance entry
    // below is made.
    const auto param = [](const char* id, const juce::var& value)
    {
        juce::ValueTree t("PARAM");
        t.setProperty("id", id, nullptr);
        if (!value.isVoid())
            t.setProperty("value", value, nullptr);
        return t;
    };
    juce::ValueTree tree("PARAMS");
    tree.appendChild(param("a_sustain", "20"), nullptr); // as read back from XML text
    tree.appendChild(param("unison", 2.5), nullptr);     // halves round to even: index 2
    tree.appendChild(param("play_mode", 1.5), nullptr);  // index 2
    tree.appendChild(param("resonance", {}), nullptr);   // no value counts as 0
    tree.appendChild(param("easy_bright", 100.0), nullptr);
    // An unknown id must be passed over without disturbing the other entries.
    tree.appendChild(param("no_such_id", 5.0), nullptr);

    // The tree has no cutoff entry. If the live 300 leaked in, full bright would make it 2400
    // instead of reaching the upper limit.
    const auto f = character::featuresFromState(state, tree);
    EXPECT_FLOAT_EQ(f.ampSustain, 0.2f);
    // The stored value is a choice index, with index 0 for one voice, so index 2 means three
    // voices. Rounding halves up would have given index 3 and four voices.
    EXPECT_EQ(f.unisonVoices, 3);
    EXPECT_EQ(f.playMode, 2);
    EXPECT_FLOAT_EQ(f.resonance, 0.0f);
    EXPECT_FLOAT_EQ(f.cutoff, 20000.0f); // absent, so the default 8000, then bright +1
    EXPECT_FLOAT_EQ(f.ampRelease, 0.3f);

    // An invalid tree is not the same as one with entries absent: it falls back to the live
    // values, not the defaults. The tolerance allows for the trip through the skewed cutoff range.
    const auto live = character::featuresFromState(state, juce::ValueTree());
    EXPECT_NEAR(live.cutoff, 300.0f, 0.01f);
}
