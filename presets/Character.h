#pragma once

#include "FactoryBank.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>
#include <vector>

// Describes a sound in plain words (envelope shape, tags, a hint of knobs worth
// turning, an instrument label, browsing groups) from a handful of its
// parameter values. Pure functions; message thread only.
namespace character
{
// Feature values in engine units: seconds, fractions of 1, semitones, cents, Hz.
// Each default equals its parameter's own default.
struct Features
{
    float ampAttack = 0.005f;
    float ampDecay = 0.3f;
    float ampSustain = 1.0f;
    float ampRelease = 0.3f;
    float filterAttack = 0.005f;
    float filterDecay = 0.3f;
    float filterEnv = 0.0f;
    float resonance = 0.1f;
    float noise = 0.0f;
    float lfoPitch = 0.0f;
    float lfoCutoff = 0.0f;
    float chorusMix = 0.0f;
    float delayMix = 0.0f;
    float reverbMix = 0.0f;
    int unisonVoices = 1;
    float unisonWidth = 0.7f;
    int playMode = 0;
    float cutoff = 8000.0f;
    float sub = 0.0f;
    float glide = 0.0f;
    float unisonDetune = 20.0f;
    float lfoRate = 5.0f;
    float pitchEnv = 0.0f;
    bool arpOn = false;
};

enum class Shape : std::int32_t
{
    Long = 0,
    Swell = 1,
    Fades = 2,
    Short = 3
};

struct Info
{
    Shape shape = Shape::Long;
    bool plain = false;
    bool oneNote = false;
    bool vibrato = false;
    bool wobble = false;
    bool sweep = false;
    bool wide = false;
    bool echo = false;
    bool reverb = false;
    bool arp = false;
    bool pitch = false;
};

struct Tag
{
    juce::String label;
    std::uint32_t colour = 0; // ARGB
    juce::String description;
};

struct TweakHint
{
    juce::StringArray ids;
    juce::String caption;
};

struct SoundGroup
{
    juce::String title;
    bool (*contains)(const Info&);
};

using ParameterExists = std::function<bool(const juce::String& id)>;

// The live sound, easy macros applied.
Features featuresFromParameters(const juce::AudioProcessorValueTreeState& state);
// A stored "PARAMS" tree (a user preset), easy macros applied; the live sound
// when the tree is invalid.
Features featuresFromState(const juce::AudioProcessorValueTreeState& state, const juce::ValueTree& params);
// A factory record as the bank defines it; easy macros play no part because no
// record sets them.
Features featuresFromPreset(const juce::AudioProcessorValueTreeState& state, const FactoryPreset& preset);

// Macro amounts are fractions -1..1, negative left of the knob's centre.
Features applyEasyMacros(Features f, float bright, float attack, float length, float space);

Info analyse(const Features& f);
Tag shapeTag(Shape shape);
// Shape tag first, then the flags in a fixed order, cut to at most maxCount.
std::vector<Tag> makeTags(const Info& info, int maxCount);
TweakHint tweakHint(const Features& f, const Info& info, const ParameterExists& exists);
juce::String instrumentLabel(const juce::String& name, const juce::String& category);
const std::vector<SoundGroup>& soundGroups();
} // namespace character
