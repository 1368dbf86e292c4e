/*
 * Holds the table of the synth's parameters and builds the framework's parameter objects from it.
 * The table is created once, on first use; createParameterLayout then walks it and makes a choice,
 * on/off or continuous parameter according to each row's kind. Continuous rows get their snapping
 * and knob curve from rangeFor and their text from the formatting and parsing functions. The rows
 * stand in the same order as the identifiers in ParameterIds.h, and the two must be kept in step.
 */
#include "ParameterLayout.h"

#include "OnOffParameter.h"
#include "SnappedChoice.h"

#include <cmath>

namespace velmor
{
namespace
{
using K = ParamKind;
using S = ParamTextStyle;

// In these lists a text's position is the parameter's value, and makeVoiceParams works with that
// number. Reordering a list, or inserting before its end, changes what an already stored value
// means.
const juce::StringArray oscWaves{"Saw", "Square", "Triangle", "Sine"};
const juce::StringArray filterTypes{"LP 24", "LP 12", "HP 12", "BP 12"};
const juce::StringArray lfoWaves{"Sine", "Triangle", "Saw", "Square", "S&H"};
const juce::StringArray playModes{"Poly", "Mono", "Legato"};
// makeVoiceParams subtracts 2 from the position, so "0" must stay third.
const juce::StringArray octaves{"-2", "-1", "0", "+1", "+2"};
const juce::StringArray unisonVoices{"1", "2", "3", "4", "5", "6", "7", "8"};
// Paired by position with `delayBeatsForChoice` in MakeVoiceParams.cpp; a new entry needs its
// length in beats there and a higher index limit.
const juce::StringArray delayTimes{"1/16", "1/8T", "1/8", "1/8D", "1/4T", "1/4", "1/4D", "1/2"};
const juce::StringArray arpModes{"Up", "Down", "Up/Down", "Random", "As played"};
const juce::StringArray arpRates{"1/4", "1/8", "1/8T", "1/16", "1/16T", "1/32"};
const juce::StringArray arpOctaves{"1", "2", "3", "4"};

// The range fields and the text style are only fillers here: createParameterLayout builds a choice
// from its list and default position and does not call rangeFor for it.
ParamDef choice(const char* id, const char* name, const juce::StringArray& list, int defaultIndex)
{
    return {id, name, K::choice, 0.0f, 0.0f, 1.0f, 0.0f, static_cast<float>(defaultIndex), S::percent, list};
}

// An interval of 0 means no snapping. A `skewCentre` above 0 names the value that sits at half the
// knob's travel; with 0, rangeFor takes the row's own `skew` instead.
ParamDef number(const char* id, const char* name, float start, float end, float interval, float skewCentre,
                float defaultValue, S style)
{
    return {id, name, K::continuous, start, end, interval, skewCentre, defaultValue, style, {}};
}

// "chorus_rate": the effect runs from 0.01 to 10 Hz, and its default of 0.6 Hz
// should sit at 40 % of the knob's travel: skew = ln 0.4 / ln(0.59 / 9.99).
ParamDef chorusRate()
{
    auto def = number("chorus_rate", "Chorus Rate", 0.01f, 10.0f, 0.0f, 0.0f, 0.6f, S::rate);
    // Comes to about 0.324. It takes effect only because the centre passed above is 0, as rangeFor
    // would otherwise compute its own skew.
    def.skew = static_cast<float>(std::log(0.4) / std::log((0.6 - 0.01) / (10.0 - 0.01)));
    return def;
}

std::vector<ParamDef> buildDefinitions()
{
    // The numbers in a row are start, end, interval, skew centre and default. Cutoff thus runs
    // from 20 to 20000 without steps, has 1000 at mid-travel and starts at 8000.
    return {
        choice("osc1_wave", "Osc 1 Wave", oscWaves, 0),
        number("osc1_semi", "Osc 1 Semi", -24, 24, 1, 0, 0, S::semitones),
        number("osc1_fine", "Osc 1 Fine", -100, 100, 0.1f, 0, 0, S::cents),
        number("osc1_level", "Osc 1 Level", 0, 100, 0.1f, 0, 100, S::percent),
        choice("osc2_wave", "Osc 2 Wave", oscWaves, 0),
        number("osc2_semi", "Osc 2 Semi", -24, 24, 1, 0, 0, S::semitones),
        number("osc2_fine", "Osc 2 Fine", -100, 100, 0.1f, 0, 7, S::cents),
        number("osc2_level", "Osc 2 Level", 0, 100, 0.1f, 0, 0, S::percent),
        number("pulse_width", "Pulse Width", 5, 95, 0.1f, 0, 50, S::percent),
        number("sub_level", "Sub", 0, 100, 0.1f, 0, 0, S::percent),
        number("noise_level", "Noise", 0, 100, 0.1f, 0, 0, S::percent),
        choice("filter_type", "Filter Type", filterTypes, 0),
        number("cutoff", "Cutoff", 20, 20000, 0, 1000, 8000, S::frequency),
        number("resonance", "Resonance", 0, 100, 0.1f, 0, 10, S::percent),
        number("filter_env", "Filter Env", -48, 48, 0.1f, 0, 0, S::semitones),
        number("key_track", "Key Track", 0, 100, 0.1f, 0, 50, S::percent),
        number("vel_cutoff", "Vel > Cutoff", 0, 48, 0.1f, 0, 0, S::semitones),
        number("f_attack", "Filter Attack", 0, 10000, 0, 300, 5, S::time),
        number("f_decay", "Filter Decay", 1, 10000, 0, 500, 300, S::time),
        number("f_sustain", "Filter Sustain", 0, 100, 0.1f, 0, 0, S::percent),
        number("f_release", "Filter Release", 1, 10000, 0, 500, 300, S::time),
        number("a_attack", "Amp Attack", 0, 10000, 0, 300, 5, S::time),
        number("a_decay", "Amp Decay", 1, 10000, 0, 500, 300, S::time),
        number("a_sustain", "Amp Sustain", 0, 100, 0.1f, 0, 100, S::percent),
        number("a_release", "Amp Release", 1, 10000, 0, 500, 300, S::time),
        number("vel_amp", "Vel > Amp", 0, 100, 0.1f, 0, 70, S::percent),
        number("amp_gain", "Gain", -24, 12, 0.1f, 0, 0, S::decibels),
        choice("lfo_wave", "LFO Wave", lfoWaves, 0),
        number("lfo_rate", "LFO Rate", 0.05f, 20, 0, 2, 5, S::rate),
        number("lfo_pitch", "LFO > Pitch", 0, 100, 0.1f, 0, 0, S::cents),
        number("lfo_cutoff", "LFO > Cutoff", 0, 48, 0.1f, 0, 0, S::semitones),
        choice("play_mode", "Play Mode", playModes, 0),
        number("glide", "Glide", 0, 2000, 0, 200, 0, S::time),
        number("wheel_vibrato", "Wheel Vibrato", 0, 100, 0.1f, 0, 25, S::cents),
        number("easy_bright", "Easy Bright", -100, 100, 0.1f, 0, 0, S::signedPercent),
        number("easy_attack", "Easy Attack", -100, 100, 0.1f, 0, 0, S::signedPercent),
        number("easy_length", "Easy Length", -100, 100, 0.1f, 0, 0, S::signedPercent),
        choice("octave", "Octave", octaves, 2),
        number("pitch_env", "Pitch Env", -48, 48, 0.1f, 0, 0, S::semitones),
        number("pitch_env_time", "Pitch Env Time", 1, 2000, 0, 150, 100, S::time),
        number("bend_range", "Bend Range", 0, 24, 1, 0, 2, S::semitones),
        number("volume", "Volume", -36, 6, 0.1f, 0, -6, S::decibels),
        choice("unison", "Unison Voices", unisonVoices, 0),
        number("unison_detune", "Unison Detune", 0, 100, 0.1f, 0, 20, S::cents),
        number("unison_width", "Unison Width", 0, 100, 0.1f, 0, 70, S::percent),
        number("chorus_mix", "Chorus Mix", 0, 100, 0.1f, 0, 0, S::percent),
        chorusRate(),
        number("chorus_depth", "Chorus Depth", 0, 100, 0.1f, 0, 50, S::percent),
        number("delay_mix", "Delay Mix", 0, 100, 0.1f, 0, 0, S::percent),
        choice("delay_time", "Delay Time", delayTimes, 2),
        number("delay_feedback", "Delay Feedback", 0, 90, 0.1f, 0, 35, S::percent),
        number("reverb_mix", "Reverb Mix", 0, 100, 0.1f, 0, 0, S::percent),
        number("reverb_size", "Reverb Size", 0, 100, 0.1f, 0, 50, S::percent),
        number("easy_space", "Easy Space", -100, 100, 0.1f, 0, 0, S::signedPercent),
        {"arp_on", "Arp On", K::onOff, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, S::percent, {}},
        choice("arp_mode", "Arp Mode", arpModes, 0),
        choice("arp_rate", "Arp Rate", arpRates, 3),
        choice("arp_octaves", "Arp Octaves", arpOctaves, 0),
        number("arp_gate", "Arp Gate", 5, 100, 0.1f, 0, 60, S::percent),
    };
}
} // namespace

const std::vector<ParamDef>& parameterDefinitions()
{
    // Built on the first call, and the language makes that safe across threads. The build copies
    // the text lists above, which are initialised at program start, so this must not be called
    // from another file's static initialiser: the lists might not exist yet.
    static const std::vector<ParamDef> definitions = buildDefinitions();
    return definitions;
}

// The framework raises the proportion of the range to the power of the skew, so this solves p ^
// skew = 0.5 for the centre's proportion p. For the cutoff p is 980 / 19980, about 0.049, and the
// skew about 0.23. The centre must lie strictly between start and end, or the logarithm has no
// usable result.
float skewForCentre(float start, float end, float centre)
{
    return static_cast<float>(std::log(0.5) /
                              std::log((static_cast<double>(centre) - start) / (end - start)));
}

juce::NormalisableRange<float> rangeFor(const ParamDef& def)
{
    // The framework's own snapping, except that a NaN (from a host or a damaged
    // state) becomes the default: the parameter and the parameter state's raw
    // value both come through here, so neither ever holds one.
    const float interval = def.interval;
    const float fallback = def.defaultValue;
    // The two empty arguments leave the conversion to and from 0..1 to the framework, which then
    // applies the interval and skew set below; only the snapping is replaced.
    juce::NormalisableRange<float> range(
        def.start, def.end, {}, {},
        [interval, fallback](float start, float end, float v)
        {
            if (std::isnan(v))
                return fallback;
            // Steps are counted from `start`, and a half goes up: with start -24 and interval 1, a
            // value of 3.5 is 27.5 steps, becomes 28 and gives 4.
            if (interval > 0.0f)
                v = start + interval * std::floor((v - start) / interval + 0.5f);
            // Limiting comes after snapping, because rounding up may step past the end. Infinite
            // values also finish here, at the end or the start according to their sign.
            return (v <= start || end <= start) ? start : (v >= end ? end : v);
        });
    // This constructor takes neither interval nor skew, so both are set afterwards.
    range.interval = def.interval;
    // A centre given in the row wins over its `skew`; the chorus rate is the row that relies on
    // the second branch.
    range.skew = def.skewCentre > 0.0f ? skewForCentre(def.start, def.end, def.skewCentre) : def.skew;
    range.symmetricSkew = false;
    return range;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& def : parameterDefinitions())
    {
        // The identifier is what saved states and hosts know the parameter by, so renaming one
        // cuts it off from them. The 1 is the framework's version hint.
        const juce::ParameterID pid{def.id, 1};
        switch (def.kind)
        {
        case ParamKind::choice:
            layout.add(std::make_unique<SnappedChoice>(pid, def.name, def.choices,
                                                       static_cast<int>(def.defaultValue)));
            break;
        case ParamKind::onOff:
            layout.add(std::make_unique<OnOffParameter>(pid, def.name, def.defaultValue > 0.5f));
            break;
        case ParamKind::continuous:
        {
            // Copied so that both functions below capture the style by value; the parameter keeps
            // them long after this loop has ended.
            const auto style = def.style;
            auto attributes =
                juce::AudioParameterFloatAttributes()
                    .withStringFromValueFunction([style](float v, int) { return formatParamValue(style, v); })
                    .withValueFromStringFunction([style](const juce::String& text)
                                                 { return parseParamText(style, text); });
            // The default is a plain value in the parameter's own unit, not a 0..1 position, and
            // rangeFor uses the same number to replace a NaN.
            layout.add(std::make_unique<juce::AudioParameterFloat>(pid, def.name, rangeFor(def),
                                                                   def.defaultValue, attributes));
            break;
        }
        }
    }
    return layout;
}
} // namespace velmor
