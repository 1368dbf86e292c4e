/*
 * Pins down what hosts and users see of the parameters: order, ids, names, ranges, defaults, knob
 * curves, and the texts shown and typed. The expected layout is a table written out by hand, so a
 * change to the definitions fails here until the table is changed too. Each test builds its own
 * processor and walks a list of cases, converting between plain values (Hz, ms, percent) and the
 * normalised 0 to 1 that hosts use. The text tests work in both directions, from value to text and
 * from typed text back to value.
 */
#include "plugin/ParameterLayout.h"
#include "ProcessorFixture.h"
#include "plugin/SnappedChoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{
// One expected parameter. A row's place in the table matters as much as its contents, since it is
// compared with the parameter of the same index.
struct Row
{
    const char* id;
    const char* name;
    // Plain units, not normalised ones. An interval of 0 means the range does not snap, as for
    // cutoff; 1 gives whole steps, as for the choices, where 0 to 3 stands for four entries.
    float start, end, interval, defaultValue;
};

// The layout as users and hosts know it, in registration order.
const Row table[] = {
    {"osc1_wave", "Osc 1 Wave", 0, 3, 1, 0},
    {"osc1_semi", "Osc 1 Semi", -24, 24, 1, 0},
    {"osc1_fine", "Osc 1 Fine", -100, 100, 0.1f, 0},
    {"osc1_level", "Osc 1 Level", 0, 100, 0.1f, 100},
    {"osc2_wave", "Osc 2 Wave", 0, 3, 1, 0},
    {"osc2_semi", "Osc 2 Semi", -24, 24, 1, 0},
    {"osc2_fine", "Osc 2 Fine", -100, 100, 0.1f, 7},
    {"osc2_level", "Osc 2 Level", 0, 100, 0.1f, 0},
    {"pulse_width", "Pulse Width", 5, 95, 0.1f, 50},
    {"sub_level", "Sub", 0, 100, 0.1f, 0},
    {"noise_level", "Noise", 0, 100, 0.1f, 0},
    {"filter_type", "Filter Type", 0, 3, 1, 0},
    {"cutoff", "Cutoff", 20, 20000, 0, 8000},
    {"resonance", "Resonance", 0, 100, 0.1f, 10},
    {"filter_env", "Filter Env", -48, 48, 0.1f, 0},
    {"key_track", "Key Track", 0, 100, 0.1f, 50},
    {"vel_cutoff", "Vel > Cutoff", 0, 48, 0.1f, 0},
    {"f_attack", "Filter Attack", 0, 10000, 0, 5},
    {"f_decay", "Filter Decay", 1, 10000, 0, 300},
    {"f_sustain", "Filter Sustain", 0, 100, 0.1f, 0},
    {"f_release", "Filter Release", 1, 10000, 0, 300},
    {"a_attack", "Amp Attack", 0, 10000, 0, 5},
    {"a_decay", "Amp Decay", 1, 10000, 0, 300},
    {"a_sustain", "Amp Sustain", 0, 100, 0.1f, 100},
    {"a_release", "Amp Release", 1, 10000, 0, 300},
    {"vel_amp", "Vel > Amp", 0, 100, 0.1f, 70},
    {"amp_gain", "Gain", -24, 12, 0.1f, 0},
    {"lfo_wave", "LFO Wave", 0, 4, 1, 0},
    {"lfo_rate", "LFO Rate", 0.05f, 20, 0, 5},
    {"lfo_pitch", "LFO > Pitch", 0, 100, 0.1f, 0},
    {"lfo_cutoff", "LFO > Cutoff", 0, 48, 0.1f, 0},
    {"play_mode", "Play Mode", 0, 2, 1, 0},
    {"glide", "Glide", 0, 2000, 0, 0},
    {"wheel_vibrato", "Wheel Vibrato", 0, 100, 0.1f, 25},
    {"easy_bright", "Easy Bright", -100, 100, 0.1f, 0},
    {"easy_attack", "Easy Attack", -100, 100, 0.1f, 0},
    {"easy_length", "Easy Length", -100, 100, 0.1f, 0},
    {"octave", "Octave", 0, 4, 1, 2},
    {"pitch_env", "Pitch Env", -48, 48, 0.1f, 0},
    {"pitch_env_time", "Pitch Env Time", 1, 2000, 0, 100},
    {"bend_range", "Bend Range", 0, 24, 1, 2},
    {"volume", "Volume", -36, 6, 0.1f, -6},
    {"unison", "Unison Voices", 0, 7, 1, 0},
    {"unison_detune", "Unison Detune", 0, 100, 0.1f, 20},
    {"unison_width", "Unison Width", 0, 100, 0.1f, 70},
    {"chorus_mix", "Chorus Mix", 0, 100, 0.1f, 0},
    {"chorus_rate", "Chorus Rate", 0.01f, 10, 0, 0.6f},
    {"chorus_depth", "Chorus Depth", 0, 100, 0.1f, 50},
    {"delay_mix", "Delay Mix", 0, 100, 0.1f, 0},
    {"delay_time", "Delay Time", 0, 7, 1, 2},
    {"delay_feedback", "Delay Feedback", 0, 90, 0.1f, 35},
    {"reverb_mix", "Reverb Mix", 0, 100, 0.1f, 0},
    {"reverb_size", "Reverb Size", 0, 100, 0.1f, 50},
    {"easy_space", "Easy Space", -100, 100, 0.1f, 0},
    {"arp_on", "Arp On", 0, 1, 1, 0},
    {"arp_mode", "Arp Mode", 0, 4, 1, 0},
    {"arp_rate", "Arp Rate", 0, 5, 1, 3},
    {"arp_octaves", "Arp Octaves", 0, 3, 1, 0},
    {"arp_gate", "Arp Gate", 5, 100, 0.1f, 60},
};
} // namespace

TEST(ParameterLayout, everyParameterInOrderWithNameRangeAndDefault)
{
    VelmorSynthAudioProcessor processor;
    const auto& params = processor.getParameters();
    // Both counts are asserted before the loop, because it uses one index for the processor's
    // list, the table and the id array. A parameter added in only one of them stops the test here
    // instead of reading past an end.
    ASSERT_EQ(params.size(), static_cast<int>(std::size(table)));
    ASSERT_EQ(params.size(), velmor::param::count);

    for (int i = 0; i < params.size(); ++i)
    {
        const auto& row = table[i];
        // The trace is set before the cast, so that a failed assertion also names the row it
        // belongs to.
        SCOPED_TRACE(row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(params[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), row.id);
        // The id array is indexed by position, so it must follow the registration order exactly.
        // Two swapped entries would leave both counts right and still tie an index to the wrong
        // parameter.
        EXPECT_EQ(juce::String(velmor::param::ids[static_cast<size_t>(i)]), juce::String(row.id));
        EXPECT_EQ(p->getVersionHint(), 1);
        EXPECT_EQ(p->getName(100), row.name);
        const auto& range = p->getNormalisableRange();
        EXPECT_FLOAT_EQ(range.start, row.start);
        EXPECT_FLOAT_EQ(range.end, row.end);
        EXPECT_FLOAT_EQ(range.interval, row.interval);
        // getDefaultValue is normalised and has to go through the range first. The skewed ranges
        // lose a little precision on the way, hence a tolerance instead of equality.
        EXPECT_NEAR(range.convertFrom0to1(p->getDefaultValue()), row.defaultValue, 1e-3f);
        // The line above checks the declared default, this one the value a new processor really
        // starts with.
        EXPECT_FLOAT_EQ(testing_support::plainValue(processor, row.id), row.defaultValue);
    }
}

// Checks the knob curves by asking each range which plain value lies at 0.5. Cutoff, for example,
// must give 1000 Hz there, where a linear range from 20 to 20000 would give 10010.
TEST(ParameterLayout, skewPutsTheCentreValueMidTravel)
{
    struct Case
    {
        const char* id;
        float centre;
    };
    const Case cases[] = {{"cutoff", 1000},  {"f_attack", 300},      {"f_decay", 500},   {"f_release", 500},
                          {"a_attack", 300}, {"a_decay", 500},       {"a_release", 500}, {"lfo_rate", 2},
                          {"glide", 200},    {"pitch_env_time", 150}};
    VelmorSynthAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        const auto& range = processor.getParameterState().getParameter(c.id)->getNormalisableRange();
        // The tolerance is relative, because the centres run from 2 to 1000: it is 0.1 for cutoff
        // and 0.0002 for the LFO rate.
        EXPECT_NEAR(range.convertFrom0to1(0.5f), c.centre, c.centre * 1e-4f);
    }
    const auto& cutoff = processor.getParameterState().getParameter("cutoff")->getNormalisableRange();
    // The skew follows from the centre as log(0.5) / log((centre - start) / (end - start)). For
    // cutoff, 980 / 19980 is about 0.04905, and -0.6931 / -3.0149 gives 0.2299.
    EXPECT_NEAR(cutoff.skew, 0.2299f, 1e-4f);
    // The chorus rate's default sits at 40 % of the knob and the range covers the effect's 0.01..10 Hz.
    const auto& chorus = processor.getParameterState().getParameter("chorus_rate")->getNormalisableRange();
    // This is why chorus_rate is not in the list above: its curve is fixed by 0.6 Hz at 0.4, which
    // puts the middle of the knob near 1.2 Hz.
    EXPECT_NEAR(chorus.convertTo0to1(0.6f), 0.4f, 1e-4f);
    EXPECT_FLOAT_EQ(chorus.start, 0.01f);
    EXPECT_FLOAT_EQ(chorus.end, 10.0f);
    // Everything without a centre is linear.
    EXPECT_FLOAT_EQ(processor.getParameterState().getParameter("resonance")->getNormalisableRange().skew,
                    1.0f);
}

// Compares the text shown for a plain value with the exact expected string, including sign, number
// of decimals and unit.
TEST(ParameterLayout, valueTexts)
{
    struct Case
    {
        // Must be the id of an existing parameter: the definition found for it below is
        // dereferenced without a check for the end of the list.
        const char* id;
        float plain;
        const char* text;
    };
    // Halves round to the even neighbour, so 2.5 shows as 2 % and 3.5 as 4 %. The same rule makes
    // 0.5 show as zero, and therefore without a plus sign.
    const Case cases[] = {
        {"osc1_level", 50, "50 %"},
        {"osc1_level", 2.5f, "2 %"},
        {"osc1_level", 3.5f, "4 %"},
        {"easy_bright", 25, "+25 %"},
        {"easy_bright", -30, "-30 %"},
        {"easy_bright", 0, "0 %"},
        {"lfo_rate", 5, "5.00 Hz"},
        {"volume", -6, "-6.0 dB"},
        {"amp_gain", 0, "0.0 dB"},
        {"osc2_fine", 7, "+7.0 ct"},
        {"osc1_fine", -12.5f, "-12.5 ct"},
        {"osc1_semi", 12, "+12 st"},
        {"osc1_semi", -5, "-5 st"},
        {"osc1_semi", 0, "0 st"},
        {"a_release", 1500, "1.50 s"},
        {"a_release", 300, "300 ms"},
        {"a_attack", 1000, "1.00 s"},
        {"cutoff", 8000, "8.00 kHz"},
        {"cutoff", 440, "440 Hz"},
        // A value that shows as zero shows without a sign.
        {"filter_env", 0.3f, "0 st"},
        {"filter_env", -0.3f, "0 st"},
        {"easy_bright", 0.4f, "0 %"},
        {"easy_bright", 0.5f, "0 %"},
        {"easy_bright", 0.6f, "+1 %"},
        {"easy_bright", -0.4f, "0 %"},
        {"osc2_fine", 0.04f, "0.0 ct"},
        {"osc2_fine", -0.04f, "0.0 ct"},
        {"osc2_fine", 0.06f, "+0.1 ct"},
        {"osc2_fine", -0.06f, "-0.1 ct"},
        // The unit follows the value as shown: what rounds to 1000 Hz or ms is
        // shown in kHz or s.
        {"cutoff", 999.4f, "999 Hz"},
        {"cutoff", 999.5f, "1.00 kHz"},
        {"cutoff", 999.9999f, "1.00 kHz"},
        {"cutoff", 1000.0f, "1.00 kHz"},
        {"cutoff", 1004.9f, "1.00 kHz"},
        {"a_attack", 999.4f, "999 ms"},
        {"a_attack", 999.6f, "1.00 s"},
        {"a_release", 999.9999f, "1.00 s"},
        {"cutoff", 12500, "12.50 kHz"},
        {"filter_type", 2, "HP 12"},
        {"delay_time", 3, "1/8D"},
        {"octave", 4, "+2"},
        {"arp_mode", 4, "As played"},
        {"lfo_wave", 4, "S&H"},
    };
    VelmorSynthAudioProcessor processor;
    for (const auto& c : cases)
    {
        auto* p = processor.getParameterState().getParameter(c.id);
        // Continuous values are formatted from the exact plain value: going
        // through the normalised value would snap to the interval first.
        const auto& def =
            *std::find_if(velmor::parameterDefinitions().begin(), velmor::parameterDefinitions().end(),
                          [&c](const velmor::ParamDef& s) { return juce::String(s.id) == c.id; });
        // With an interval of 0.1, 0.04 ct would snap to 0 before it was formatted, and the case
        // for small values without a sign would test nothing. The other kinds have no such
        // fractions to lose and use the parameter's own text, which turns a stored 4 for the
        // octave into "+2".
        const auto text = def.kind == velmor::ParamKind::continuous
                              ? velmor::formatParamValue(def.style, c.plain)
                              : p->getText(p->convertTo0to1(c.plain), 100);
        EXPECT_EQ(text, c.text) << c.id << " at " << c.plain;
    }
}

// Reads text as a user would type it. A bare number counts in the parameter's base unit, so 450 is
// 450 ms for a release and 440 is 440 Hz for the cutoff, while "s", "kHz" and a lone "k" multiply
// by a thousand. The space before the unit may be missing.
TEST(ParameterLayout, typedTextIsReadInItsOwnUnits)
{
    struct Case
    {
        const char* id;
        const char* text;
        float plain;
    };
    const Case cases[] = {
        {"a_release", "2.00 s", 2000}, {"a_release", "300 ms", 300}, {"a_release", "1.5s", 1500},
        {"a_release", "450", 450},     {"cutoff", "8 kHz", 8000},    {"cutoff", "12.5k", 12500},
        {"cutoff", "440 Hz", 440},     {"cutoff", "440", 440},       {"resonance", "25 %", 25},
        {"volume", "-6.0 dB", -6},     {"osc1_semi", "+7 st", 7}};
    VelmorSynthAudioProcessor processor;
    for (const auto& c : cases)
    {
        auto* p = processor.getParameterState().getParameter(c.id);
        // The value has passed through the normalised range and back, so the tolerance grows with
        // it: 12.5 for 12500, but only 0.026 for 25. The fixed part keeps it above zero for small
        // values, and abs keeps it positive for -6 dB.
        EXPECT_NEAR(p->convertFrom0to1(p->getValueForText(c.text)), c.plain,
                    std::abs(c.plain) * 1e-3f + 1e-3f)
            << c.id << " from \"" << c.text << "\"";
    }

    // A typed value, read back through the normalised value, shows in the unit
    // of what was typed.
    const std::pair<const char*, const char*> roundTrips[] = {
        {"1000", "1.00 kHz"}, {"1 kHz", "1.00 kHz"}, {"999", "999 Hz"}, {"10000", "10.00 kHz"}};
    auto* cutoff = processor.getParameterState().getParameter("cutoff");
    // Going through the normalised value can turn 1000 into something like 999.9999. The text must
    // still read 1.00 kHz, which works only if the unit is chosen after rounding.
    for (const auto& [typed, shown] : roundTrips)
        EXPECT_EQ(cutoff->getText(cutoff->getValueForText(typed), 100), shown) << typed;
    auto* attack = processor.getParameterState().getParameter("a_attack");
    // The same boundary for times: 1000 ms typed must come back in seconds.
    EXPECT_EQ(attack->getText(attack->getValueForText("1000"), 100), "1.00 s");
}
