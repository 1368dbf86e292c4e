/*
 * Pins down the built-in preset bank: which presets exist and in what order, what values they may
 * hold, and what applying one does to a processor's parameters. Hand-written tables are compared
 * with what getFactoryPresets and the lookup functions return, so a deliberate change to the bank
 * has to be made here too. Two tests walk the whole bank and check each record against shared
 * rules and against the character analysis derived from it. The applying tests push records
 * through applyFactoryPreset into a live parameter state and read the plain values back.
 */
#include "presets/FactoryBank.h"
#include "ProcessorFixture.h"
#include "plugin/ParameterIds.h"
#include "presets/Character.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <set>

namespace
{
using Values = std::vector<std::pair<std::string, float>>;

// One unbroken block of programs that share a category, with the names in program order.
struct CategoryRun
{
    const char* category;
    std::vector<const char*> names;
};

// The position of a name, counted across all blocks, is its program number. Basic holds program 0,
// Simple 1 to 10, Bass 11 to 29, Lead 30 to 47, and Pad starts at 48 with Warm Pad. Inserting a
// name shifts those after it, so program numbers written into the tests below have to move too.
const std::vector<CategoryRun> expectedRuns{
    {"Basic", {"Init"}},
    {"Simple",
     {"Simple Saw", "Simple Square", "Simple Sine", "Simple Triangle", "Simple Strings", "Simple Pad",
      "Simple Organ", "Simple Brass", "Simple Lead", "Simple Bass"}},
    {"Bass",
     {"Sub Bass", "Saw Bass", "Square Bass", "Reese Bass", "Acid Bass", "Pluck Bass", "Wobble Bass",
      "Deep Sine Sub", "Fat Mono Bass", "Funk Bass", "Synthwave Bass", "Rubber Bass", "Growl Bass", "Dub Sub",
      "Picked Bass", "Analog Mono Bass", "Octave Bass", "House Organ Bass", "Wide Reese"}},
    {"Lead",
     {"Lead", "Supersaw", "Square Lead", "Mono Saw Lead", "Soft Sine Lead", "Whistle", "Hoover",
      "Trance Lead", "Bright Saw Lead", "Fifth Lead", "Chip Lead", "Flute Lead", "Wah Lead", "Screamer",
      "Soft Square Lead", "Retro Poly Lead", "Theremin", "Pulse Lead"}},
    {"Pad",
     {"Warm Pad", "Glass Pad", "Dark Pad", "Airy Pad", "Sweep Pad", "Lush Pad", "Analog Pad",
      "Soft Square Pad", "Choir Pad", "Shimmer Pad", "Evolving Pad", "Space Pad", "Dream Pad",
      "Breathing Pad", "Bright Pad", "Low Drone"}},
    {"Strings",
     {"Synth Strings", "Ensemble Strings", "Slow Strings", "Pizzicato", "Chamber Strings",
      "Cinematic Strings", "String Machine", "Bright Strings", "Staccato Strings", "Octave Strings"}},
    {"Brass",
     {"Synth Brass", "Brass Stab", "Soft Horns", "Poly Brass 80s", "Jump Brass", "Trumpet Lead",
      "Brass Section", "Soft Brass Pad", "Brass Swell", "Fanfare"}},
    {"Pluck",
     {"Pluck", "Bell Pluck", "Mallet", "Harp Pluck", "Wide Pluck", "Kalimba", "Koto Pluck", "Guitar Pluck",
      "Future Pluck", "Echo Pluck", "Short Blip", "Music Box", "Steel Drum", "Square Pizz", "Glass Pluck",
      "Dark Pluck"}},
    {"Bell", {"Tubular Bell", "Crystal Bell", "Dark Bell", "Bell Pad"}},
    {"Keys",
     {"Soft EP", "Organ", "Clav", "Soft Keys", "Bright EP", "Wurly", "Rock Organ", "Jazz Organ",
      "Church Organ", "Synth Piano", "Harpsichord", "Celesta", "Vibes", "Polysynth Keys"}},
    {"Arp", {"Arp Pluck", "Trance Arp", "Arp Bells", "Arp Bass", "Random Bleeps", "Slow Arp Pad"}},
    {"Drum", {"Synth Kick", "Synth Tom", "Noise Snare"}},
    {"FX",
     {"Rising Noise", "S&H Bleeps", "Wind", "Noise Fall", "Ocean", "Alarm", "Bubbles", "Robot", "Ghost",
      "Dark Drone", "Laser Zap", "Pew", "Pitch Rise"}},
};

// Copies the ids into std::string so that comparing two results compares text; the bank's ids are
// C strings, and comparing those directly would compare addresses. The record's own order is kept.
Values valuesOf(const FactoryPreset& p)
{
    Values v;
    for (const auto& [id, value] : p.values)
        v.emplace_back(id, value);
    return v;
}

// A misspelt name throws and so fails the test, rather than quietly checking some other record.
// The result refers into the bank itself, so it depends on getFactoryPresets handing out storage
// that outlives the call.
const FactoryPreset& presetNamed(const std::string& name)
{
    for (const auto& p : getFactoryPresets())
        if (name == p.name)
            return p;
    throw std::runtime_error("no preset " + name);
}

// An empty result means that the record does not mention the parameter, which differs from setting
// it to 0: Simple Saw sets resonance to 0, while Init leaves it out. The search stops at the first
// match, which is enough because everyRecordKeepsTheBankRules forbids an id from appearing twice.
std::optional<float> valueOf(const FactoryPreset& p, const char* id)
{
    for (const auto& [key, value] : p.values)
        if (std::strcmp(key, id) == 0)
            return value;
    return std::nullopt;
}

const std::set<std::string> arpIds{"arp_on", "arp_mode", "arp_rate", "arp_octaves", "arp_gate"};
const std::set<std::string> pitchIds{"pitch_env", "pitch_env_time"};
// Goes by name because it crosses categories, three from Drum and three from FX. These records
// must set both pitch ids, and no other record may set either.
const std::set<std::string> pitchRecords{"Synth Kick", "Synth Tom", "Noise Snare",
                                         "Laser Zap",  "Pew",       "Pitch Rise"};
} // namespace

TEST(FactoryBank, namesAndCategoriesInProgramOrder)
{
    ASSERT_EQ(getNumFactoryPresets(), 140);
    int index = 0;
    juce::StringArray expectedCategories;
    for (const auto& run : expectedRuns)
    {
        expectedCategories.add(run.category);
        for (const auto* name : run.names)
        {
            EXPECT_EQ(getFactoryPresetName(index), juce::String(name)) << index;
            EXPECT_EQ(getFactoryPresetCategory(index), juce::String(run.category)) << index;
            ++index;
        }
    }
    // Checks the table rather than the bank: with its last names missing, the loop above would
    // still pass for the programs it did visit.
    EXPECT_EQ(index, 140);
    EXPECT_EQ(getFactoryPresetCategories(), expectedCategories);

    // The host's program list is the bank.
    VelmorSynthAudioProcessor processor;
    EXPECT_EQ(processor.getNumPrograms(), 140);
    for (const int program : {0, 57, 139})
        EXPECT_EQ(processor.getProgramName(program), getFactoryPresetName(program));

    // 140 is the first number past the end, as the bank counts from 0. A number outside the range
    // must give an empty string, not a neighbouring name.
    for (const int outside : {-1, 140, 100000})
    {
        EXPECT_TRUE(getFactoryPresetName(outside).isEmpty());
        EXPECT_TRUE(getFactoryPresetCategory(outside).isEmpty());
    }
}

TEST(FactoryBank, tellingRecordsHoldExactlyTheirValues)
{
    // Complete records for a sample of programs, such as 0 for Init, 15 for Acid Bass and 139 for
    // Pitch Rise. They are compared as vectors, so an added entry or a changed order fails the
    // test just as a changed number does.
    const std::vector<std::pair<int, Values>> telling{
        {0, {}},
        {1, {{"amp_gain", 2.5f}, {"cutoff", 6000}, {"resonance", 0}, {"a_release", 200}}},
        {13,
         {{"amp_gain", -3},
          {"osc1_wave", 1},
          {"osc2_wave", 1},
          {"osc2_semi", -12},
          {"osc2_fine", 0},
          {"osc2_level", 40},
          {"cutoff", 600},
          {"resonance", 20},
          {"filter_env", 24},
          {"f_attack", 1},
          {"f_decay", 180},
          {"f_sustain", 20},
          {"f_release", 80},
          {"a_attack", 2},
          {"a_release", 50},
          {"vel_amp", 40},
          {"play_mode", 1},
          {"glide", 30}}},
        {15,
         {{"amp_gain", 3},
          {"cutoff", 250},
          {"resonance", 75},
          {"filter_env", 40},
          {"vel_cutoff", 12},
          {"f_attack", 0},
          {"f_decay", 220},
          {"f_sustain", 0},
          {"f_release", 60},
          {"a_attack", 1},
          {"a_decay", 300},
          {"a_sustain", 80},
          {"a_release", 40},
          {"play_mode", 2},
          {"glide", 60}}},
        {31,
         {{"unison", 6},
          {"unison_detune", 25},
          {"unison_width", 100},
          {"osc2_semi", 12},
          {"osc2_fine", 0},
          {"osc2_level", 40},
          {"cutoff", 6000},
          {"resonance", 10},
          {"a_attack", 10},
          {"a_release", 400}}},
        {35,
         {{"osc1_wave", 3},
          {"noise_level", 4},
          {"filter_type", 3},
          {"cutoff", 262},
          {"resonance", 50},
          {"key_track", 100},
          {"a_attack", 60},
          {"a_release", 250},
          {"vel_amp", 40},
          {"lfo_rate", 6},
          {"lfo_pitch", 10},
          {"play_mode", 2},
          {"glide", 60}}},
        {48,
         {{"unison", 4},
          {"unison_detune", 15},
          {"osc2_wave", 2},
          {"osc2_semi", 12},
          {"osc2_level", 60},
          {"cutoff", 1500},
          {"resonance", 15},
          {"filter_env", 12},
          {"f_attack", 1500},
          {"f_decay", 2000},
          {"f_sustain", 60},
          {"f_release", 1500},
          {"a_attack", 800},
          {"a_release", 1500},
          {"lfo_rate", 0.3f},
          {"lfo_cutoff", 6}}},
        {57,
         {{"osc1_wave", 2},
          {"osc2_wave", 3},
          {"osc2_semi", 24},
          {"osc2_fine", 0},
          {"osc2_level", 30},
          {"unison", 2},
          {"unison_detune", 10},
          {"unison_width", 100},
          {"cutoff", 8000},
          {"resonance", 0},
          {"a_attack", 1000},
          {"a_release", 3000},
          {"vel_amp", 30},
          {"chorus_mix", 40},
          {"delay_mix", 25},
          {"delay_time", 5},
          {"delay_feedback", 50},
          {"reverb_mix", 60},
          {"reverb_size", 90}}},
        {70,
         {{"amp_gain", 2},
          {"osc2_semi", 12},
          {"osc2_fine", 0},
          {"osc2_level", 60},
          {"filter_type", 1},
          {"cutoff", 4000},
          {"resonance", 0},
          {"a_attack", 150},
          {"a_release", 800},
          {"vel_amp", 20},
          {"chorus_mix", 90},
          {"chorus_rate", 0.8f},
          {"chorus_depth", 90},
          {"reverb_mix", 20}}},
        {105,
         {{"osc1_wave", 3},
          {"osc1_level", 80},
          {"osc2_wave", 3},
          {"osc2_semi", 12},
          {"osc2_fine", 0},
          {"osc2_level", 50},
          {"sub_level", 40},
          {"cutoff", 12000},
          {"resonance", 0},
          {"key_track", 0},
          {"a_attack", 5},
          {"a_sustain", 100},
          {"a_release", 60},
          {"vel_amp", 0},
          {"lfo_rate", 6.5f},
          {"lfo_pitch", 6},
          {"chorus_mix", 40}}},
        {118, {{"amp_gain", 1.5f}, {"osc2_wave", 1},  {"osc2_semi", 12},      {"osc2_fine", 0},
               {"osc2_level", 30}, {"cutoff", 700},   {"resonance", 30},      {"filter_env", 30},
               {"f_attack", 0},    {"f_decay", 150},  {"f_sustain", 0},       {"a_attack", 1},
               {"a_decay", 300},   {"a_sustain", 0},  {"a_release", 200},     {"arp_on", 1},
               {"arp_mode", 0},    {"arp_rate", 3},   {"arp_octaves", 1},     {"arp_gate", 60},
               {"delay_mix", 20},  {"delay_time", 3}, {"delay_feedback", 30}, {"reverb_mix", 20}}},
        {124,
         {{"amp_gain", 5.5f},
          {"osc1_wave", 3},
          {"cutoff", 2000},
          {"resonance", 0},
          {"key_track", 0},
          {"pitch_env", 48},
          {"pitch_env_time", 60},
          {"a_attack", 0},
          {"a_decay", 350},
          {"a_sustain", 0},
          {"a_release", 100},
          {"vel_amp", 40}}},
        {132,
         {{"amp_gain", -3.5f},
          {"osc1_wave", 1},
          {"cutoff", 4000},
          {"resonance", 0},
          {"lfo_wave", 3},
          {"lfo_rate", 4},
          {"lfo_pitch", 100},
          {"a_release", 100},
          {"vel_amp", 0},
          {"play_mode", 1}}},
        {139,
         {{"unison", 3},
          {"unison_detune", 20},
          {"unison_width", 100},
          {"cutoff", 4000},
          {"resonance", 15},
          {"pitch_env", -24},
          {"pitch_env_time", 2000},
          {"a_attack", 500},
          {"a_release", 1000},
          {"vel_amp", 0},
          {"reverb_mix", 40}}},
    };
    for (const auto& [program, values] : telling)
        EXPECT_EQ(valuesOf(getFactoryPresets()[static_cast<size_t>(program)]), values) << program;
}

TEST(FactoryBank, everyRecordKeepsTheBankRules)
{
    const std::set<std::string> realIds(velmor::param::ids.begin(), velmor::param::ids.end());
    // No record may set these, even to a legal value. The check against realIds asks only whether
    // an id exists, so it could not catch them.
    const std::set<std::string> neverSet{"osc1_semi",   "osc1_fine",   "easy_bright",
                                         "easy_attack", "easy_length", "easy_space",
                                         "octave",      "bend_range",  "volume"};
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    std::set<Values> distinct;

    for (const auto& p : getFactoryPresets())
    {
        SCOPED_TRACE(p.name);
        const std::string category = p.category;
        std::set<std::string> seen;
        for (const auto& [id, value] : p.values)
        {
            // An unknown id is skipped without notice when a preset is applied, so this is where a
            // misspelt one shows up.
            EXPECT_TRUE(realIds.count(id)) << id;
            EXPECT_FALSE(neverSet.count(id)) << id;
            EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
            if (arpIds.count(id))
                EXPECT_EQ(category, "Arp") << id;
            if (pitchIds.count(id))
                EXPECT_TRUE(pitchRecords.count(p.name)) << id;
            // A designed value must already be legal: snapping is for foreign
            // input, not for hiding a typo in the bank.
            if (auto* param = state.getParameter(id))
                EXPECT_FLOAT_EQ(param->getNormalisableRange().snapToLegalValue(value), value) << id;
        }
        // Applying resets what a record does not mention, so an Arp record that left one of these
        // out would run with that parameter's default. Completeness can be judged only now that
        // the whole record has been read.
        if (category == "Arp")
            for (const auto& id : arpIds)
                EXPECT_TRUE(seen.count(id)) << "missing " << id;
        if (category == "Arp")
            EXPECT_EQ(valueOf(p, "arp_on"), std::optional<float>(1.0f));
        if (pitchRecords.count(p.name))
            for (const auto& id : pitchIds)
                EXPECT_TRUE(seen.count(id)) << "missing " << id;

        const bool isInit = std::string(p.name) == "Init";
        // Comparing two truth values makes the rule work in both directions: every record except
        // Init sets cutoff and a_release, and Init sets neither.
        EXPECT_EQ(seen.count("cutoff") == 1, !isInit);
        EXPECT_EQ(seen.count("a_release") == 1, !isInit);
        if (isInit)
            EXPECT_TRUE(p.values.empty());

        auto sorted = valuesOf(p);
        // Sorting takes the order of entries out of the comparison. Two records that list the same
        // pairs in a different order would otherwise pass as distinct.
        std::sort(sorted.begin(), sorted.end());
        EXPECT_TRUE(distinct.insert(sorted).second) << "same values as another record";
    }
}

// Checks that the character computed from each record agrees with its category and name. Words in
// a name are binding: renaming a preset so that it contains Mono, ends in Lead or starts with Wide
// brings it under further rules.
TEST(FactoryBank, classificationFitsCategoryAndName)
{
    using character::Shape;
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    const auto fadesOrShort = [](Shape s) { return s == Shape::Fades || s == Shape::Short; };
    const auto longOrSwell = [](Shape s) { return s == Shape::Long || s == Shape::Swell; };
    const std::set<std::string> shortStrings{"Pizzicato", "Staccato Strings"};

    for (const auto& p : getFactoryPresets())
    {
        SCOPED_TRACE(p.name);
        const std::string name = p.name, category = p.category;
        const auto f = character::featuresFromPreset(state, p);
        const auto info = character::analyse(f);
        const bool organ = name.find("Organ") != std::string::npos;

        if (category == "Pluck" || category == "Bell" || category == "Drum" || (category == "Keys" && !organ))
            EXPECT_TRUE(fadesOrShort(info.shape));
        // Covers Organ, Rock Organ, Jazz Organ and Church Organ. House Organ Bass has the word
        // too, but its category is Bass, so no shape is demanded of it here.
        if (category == "Keys" && organ)
            EXPECT_EQ(info.shape, Shape::Long);
        if (category == "Pad" || category == "Strings")
            EXPECT_TRUE(shortStrings.count(name) ? fadesOrShort(info.shape) : longOrSwell(info.shape));

        if (name.find("Mono") != std::string::npos)
            EXPECT_EQ(f.playMode, 1);
        // "Retro Poly Lead" is played in chords, where glide has no meaning.
        const bool lead =
            name == "Lead" || (name.size() > 5 && name.compare(name.size() - 5, 5, " Lead") == 0);
        // The size test has to come before compare, which throws when its start lies beyond the
        // end; for a name shorter than five characters, size() - 5 would wrap round to a huge
        // number. Only the name counts: Trumpet Lead is covered although its category is Brass,
        // while Theremin is not.
        if (lead && name.find("Poly") == std::string::npos)
        {
            EXPECT_TRUE(info.oneNote);
            EXPECT_GE(f.glide, 0.03f);
        }
        if (name.rfind("Wide ", 0) == 0)
            EXPECT_TRUE(info.wide);
        // An equality, not an implication: a record of another category must not be recognised as
        // an arp either. The next line treats the pitch records in the same way.
        EXPECT_EQ(info.arp, category == "Arp");
        EXPECT_EQ(info.pitch, pitchRecords.count(name) == 1);
    }

    // A trait that one preset's name commits it to. kept is a plain function pointer, so the
    // lambdas in the table must not capture anything.
    struct Promise
    {
        const char* name;
        bool (*kept)(const character::Info&);
    };
    const Promise promises[] = {
        {"Wobble Bass", [](const character::Info& i) { return i.wobble; }},
        {"Sweep Pad", [](const character::Info& i) { return i.sweep; }},
        {"Echo Pluck", [](const character::Info& i) { return i.echo; }},
        {"Slow Strings", [](const character::Info& i) { return i.shape == character::Shape::Swell; }},
        {"Brass Swell", [](const character::Info& i) { return i.shape == character::Shape::Swell; }},
        {"Supersaw", [](const character::Info& i) { return i.wide && !i.oneNote; }},
        {"Init", [](const character::Info& i) { return i.plain; }},
    };
    for (const auto& promise : promises)
        EXPECT_TRUE(
            promise.kept(character::analyse(character::featuresFromPreset(state, presetNamed(promise.name)))))
            << promise.name;
}

namespace
{
// Moves every parameter well away from its default, as a heavy edit would.
void editEverything(juce::AudioProcessorValueTreeState& state)
{
    // Works on the normalised scale from 0 to 1. A default of 0.2 is sent to 0.9 and one of 0.5 to
    // 0.1, so the requested move is at least 0.4 whatever the default.
    for (auto* base : state.processor.getParameters())
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*>(base))
            p->setValueNotifyingHost(p->getDefaultValue() < 0.5f ? 0.9f : 0.1f);
}

// Reads the value in the parameter's own unit, such as 6000 for cutoff, not in the normalised
// form. The id must belong to the state, as getRawParameterValue returns null for an unknown one.
float plainOf(juce::AudioProcessorValueTreeState& state, const char* id)
{
    return state.getRawParameterValue(id)->load();
}
} // namespace

// Three sources apply in this order: ids in keepSet stay as the player left them, ids in the
// record take its value, and the rest return to their defaults. The inner loop runs over all ids
// rather than over the record, so a parameter forgotten by the reset is noticed as well.
TEST(FactoryBank, applyingRecordLeavesDefaultsPlusItsValuesAndKeepsThePlayersSettings)
{
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    for (const auto& preset : getFactoryPresets())
    {
        SCOPED_TRACE(preset.name);
        // Needed before each record, because parameters already at their defaults would hide a
        // missing reset. The kept settings also have to differ from their defaults, or a reset of
        // them would go unseen.
        editEverything(state);
        std::map<std::string, float> kept;
        for (const auto* id : velmor::param::keepSet)
            kept[id] = plainOf(state, id);

        applyFactoryPreset(state, preset);

        for (const auto* id : velmor::param::ids)
        {
            auto* p = state.getParameter(id);
            const auto& range = p->getNormalisableRange();
            // getDefaultValue is normalised, whereas plainOf returns plain units, so the default
            // is converted first.
            float expected = range.convertFrom0to1(p->getDefaultValue());
            if (kept.count(id))
                expected = kept[id];
            else if (const auto v = valueOf(preset, id))
                expected = range.snapToLegalValue(*v);
            // Values pass through the normalised form and back, which costs some float precision.
            // The tolerance grows with the value: 6 for a cutoff of 6000, but 0.001 for anything
            // up to 1.
            EXPECT_NEAR(plainOf(state, id), expected, 1e-3f * std::max(1.0f, std::abs(expected))) << id;
        }
    }
}

TEST(FactoryBank, applyingSnapsForeignValuesAndSkipsUnknownIds)
{
    struct Case
    {
        const char* id;
        float value;
        float expected;
    };
    // osc2_semi appears twice to show rounding to the nearest step: cutting off the fraction would
    // give 3 for both. Choices and switches are rounded in the same way on their index, and 99 for
    // unison ends at its last index, 7.
    const Case cases[] = {
        {"cutoff", 50000.0f, 20000.0f},  // above the range
        {"resonance", -5.0f, 0.0f},      // below the range
        {"osc2_semi", 3.4f, 3.0f},       // between two steps
        {"osc2_semi", 3.6f, 4.0f},       //
        {"filter_type", 2.6f, 3.0f},     // between two choices
        {"unison", 99.0f, 7.0f},         // past the last choice
        {"arp_on", 0.7f, 1.0f},          // a switch between off and on
        {"delay_feedback", 95.0f, 90.0f} // a range that stops short of 100
    };
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    for (const auto& c : cases)
    {
        // With the unknown id first, the second value arrives only if the unknown one is skipped
        // and the rest of the record is still applied.
        const FactoryPreset preset{"Foreign", "Basic", {{"no_such_id", 1.0f}, {c.id, c.value}}};
        applyFactoryPreset(state, preset);
        EXPECT_FLOAT_EQ(plainOf(state, c.id), c.expected) << c.id << " " << c.value;
    }
}

TEST(FactoryBank, applyingNotifiesParameterListeners)
{
    struct Recorder : juce::AudioProcessorParameter::Listener
    {
        std::vector<float> values;
        void parameterValueChanged(int, float v) override { values.push_back(v); }
        void parameterGestureChanged(int, bool) override {}
    };
    VelmorSynthAudioProcessor processor;
    auto& state = processor.getParameterState();
    Recorder cutoff, resonance;
    state.getParameter("cutoff")->addListener(&cutoff);
    state.getParameter("resonance")->addListener(&resonance);

    applyFactoryPreset(state, presetNamed("Acid Bass"));

    // Once for the reset to the default, once for the record's own value.
    ASSERT_EQ(cutoff.values.size(), 2u);
    // Listeners receive normalised values, so the record's 250 is converted before comparing. The
    // record's value has to come last; in the reverse order the reset would wipe it out.
    EXPECT_FLOAT_EQ(cutoff.values.back(), state.getParameter("cutoff")->convertTo0to1(250.0f));
    ASSERT_FALSE(resonance.values.empty());
    EXPECT_FLOAT_EQ(resonance.values.back(), state.getParameter("resonance")->convertTo0to1(75.0f));
    // The recorders are declared after the processor and so are destroyed before it. They must be
    // removed first, or the parameters would keep pointers to dead objects.
    state.getParameter("cutoff")->removeListener(&cutoff);
    state.getParameter("resonance")->removeListener(&resonance);
}

TEST(FactoryBank, programsAreFoundByNumberOrByNameInAnyCase)
{
    // An empty text selects program 0, and a number must lie from 0 to 139. Names ignore case but
    // must match in full, which is why Warm finds nothing. Warm Pad is 48 because 1 Basic, 10
    // Simple, 19 Bass and 18 Lead presets come before it. Whatever is not found gives -1.
    const std::pair<const char*, int> cases[] = {{"", 0},      {"0", 0},         {"139", 139},
                                                 {"140", -1},  {"warm pad", 48}, {"WARM PAD", 48},
                                                 {"Warm", -1}, {"-1", -1}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(findFactoryPreset(text), expected) << text;
}
