// Reading the features of a sound from the live parameters, a stored tree or a
// bank record. All three share one field table so that the same sound reads
// the same from any source.
#include "Character.h"

#include "../synth/Units.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace character
{
namespace
{
using synth::units::fromMilliseconds;
using synth::units::fromPercent;

// Plain value of a parameter from some source; empty when the processor has no
// parameter of that ID, so the field keeps its own default.
using PlainReader = std::function<std::optional<float>(const char* id)>;

// Choice indices round to the nearest whole number, halves to the even one
// (the default floating-point rounding mode).
int roundIndex(float v)
{
    // Rounding rather than truncating matters because a converted index can land just under its
    // whole number: 2.9999 has to read as 3, where a plain cast would give 2.
    return static_cast<int>(std::nearbyint(v));
}

// Starts from the default Features and overwrites a field only when the reader returns a value.
// The reader supplies plain parameter units, and the three lambdas bring them to engine units: 80
// in "a_release" becomes 0.08 s, 70 in "a_sustain" becomes 0.7, while cutoff stays in Hz.
Features readFeatures(const PlainReader& read)
{
    Features f;
    const auto ms = [&read](const char* id, float& field)
    {
        if (const auto v = read(id))
            field = fromMilliseconds(*v);
    };
    const auto pc = [&read](const char* id, float& field)
    {
        if (const auto v = read(id))
            field = fromPercent(*v);
    };
    const auto asIs = [&read](const char* id, float& field)
    {
        if (const auto v = read(id))
            field = *v;
    };

    ms("a_attack", f.ampAttack);
    ms("a_decay", f.ampDecay);
    pc("a_sustain", f.ampSustain);
    ms("a_release", f.ampRelease);
    ms("f_attack", f.filterAttack);
    ms("f_decay", f.filterDecay);
    asIs("filter_env", f.filterEnv);
    pc("resonance", f.resonance);
    pc("noise_level", f.noise);
    asIs("lfo_pitch", f.lfoPitch);
    asIs("lfo_cutoff", f.lfoCutoff);
    pc("chorus_mix", f.chorusMix);
    pc("delay_mix", f.delayMix);
    pc("reverb_mix", f.reverbMix);
    // The parameter holds a choice index that starts at 0 for a single voice, so index 3 gives
    // four voices.
    if (const auto v = read("unison"))
        f.unisonVoices = roundIndex(*v) + 1;
    pc("unison_width", f.unisonWidth);
    if (const auto v = read("play_mode"))
        f.playMode = roundIndex(*v);
    asIs("cutoff", f.cutoff);
    pc("sub_level", f.sub);
    ms("glide", f.glide);
    asIs("unison_detune", f.unisonDetune);
    asIs("lfo_rate", f.lfoRate);
    asIs("pitch_env", f.pitchEnv);
    // A switch arrives as 0 or 1 in a float, so the halfway point decides.
    if (const auto v = read("arp_on"))
        f.arpOn = *v > 0.5f;
    return f;
}

// Clamps to 0..1 before converting, then snaps to the range's step, so the result is a value the
// parameter can hold.
float plainFromNormalised(const juce::RangedAudioParameter& p, float normalised)
{
    const auto& range = p.getNormalisableRange();
    return range.snapToLegalValue(range.convertFrom0to1(juce::jlimit(0.0f, 1.0f, normalised)));
}

// JUCE reports a parameter's default in normalised form, so it takes the same conversion as a live
// value.
float defaultPlain(const juce::RangedAudioParameter& p)
{
    return plainFromNormalised(p, p.getDefaultValue());
}

// Runs after the features are read, with the same reader, so macros and features come from one
// source. A macro the processor lacks counts as 0, the knob's centre, and changes nothing.
Features withMacros(const Features& f, const PlainReader& read)
{
    const auto macro = [&read](const char* id) { return fromPercent(read(id).value_or(0.0f)); };
    return applyEasyMacros(f, macro("easy_bright"), macro("easy_attack"), macro("easy_length"),
                           macro("easy_space"));
}
} // namespace

Features featuresFromParameters(const juce::AudioProcessorValueTreeState& state)
{
    const PlainReader read = [&state](const char* id) -> std::optional<float>
    {
        if (const auto* p = state.getParameter(id))
            return plainFromNormalised(*p, p->getValue());
        return std::nullopt;
    };
    return withMacros(readFeatures(read), read);
}

Features featuresFromState(const juce::AudioProcessorValueTreeState& state, const juce::ValueTree& params)
{
    if (!params.isValid())
        return featuresFromParameters(state);

    static const juce::Identifier paramType{"PARAM"}, idProperty{"id"}, valueProperty{"value"};
    const PlainReader read = [&](const char* id) -> std::optional<float>
    {
        // The processor is asked first, so a stored child whose ID it doesn't know is ignored and
        // the field keeps its default.
        const auto* p = state.getParameter(id);
        if (p == nullptr)
            return std::nullopt;
        // The first matching child wins, and its value is taken as stored, already in plain units.
        // A child with no value property reads as 0; only a parameter with no child at all falls
        // through to its default.
        for (const auto& child : params)
            if (child.hasType(paramType) && child.getProperty(idProperty).toString() == id)
                return static_cast<float>(child.getProperty(valueProperty, 0.0f));
        return defaultPlain(*p);
    };
    return withMacros(readFeatures(read), read);
}

Features featuresFromPreset(const juce::AudioProcessorValueTreeState& state, const FactoryPreset& preset)
{
    const PlainReader read = [&](const char* id) -> std::optional<float>
    {
        const auto* p = state.getParameter(id);
        if (p == nullptr)
            return std::nullopt;
        // The keys are C strings, so strcmp compares their text where == would compare addresses.
        // The first match is returned unsnapped, whereas applyFactoryPreset snaps and, with a
        // repeated ID, ends on the last one; legal values and one entry per ID keep both in
        // agreement.
        for (const auto& [key, value] : preset.values)
            if (std::strcmp(key, id) == 0)
                return value;
        return defaultPlain(*p);
    };
    return readFeatures(read);
}

Features applyEasyMacros(Features f, float bright, float attack, float length, float space)
{
    using namespace synth::units;
    // With no macro turned, the features return exactly as they were read.
    if (MacroAmounts{bright, attack, length, space}.allZero())
        return f;
    f.cutoff = brightCutoff(f.cutoff, bright);
    f.ampAttack = attackTime(f.ampAttack, attack);
    f.filterAttack = attackTime(f.filterAttack, attack);
    // The decay depends on the sustain level, which no macro alters. Length acts on the amp
    // envelope alone, while attack above moves the amp and filter envelopes together.
    f.ampDecay = decayTime(f.ampDecay, f.ampSustain, length);
    f.ampRelease = releaseTime(f.ampRelease, length);
    f.reverbMix = spaceReverb(f.reverbMix, space);
    f.chorusMix = spaceChorus(f.chorusMix, space);
    f.delayMix = spaceDelay(f.delayMix, space);
    f.unisonWidth = spaceWidth(f.unisonWidth, space);
    return f;
}
} // namespace character
