#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// Parameter identifiers in the order the layout registers them. The index is
// what the audio thread uses to reach a parameter's atomic raw value.
namespace velmor::param
{
enum Index : int
{
    osc1Wave,
    osc1Semi,
    osc1Fine,
    osc1Level,
    osc2Wave,
    osc2Semi,
    osc2Fine,
    osc2Level,
    pulseWidth,
    subLevel,
    noiseLevel,
    filterType,
    cutoff,
    resonance,
    filterEnv,
    keyTrack,
    velCutoff,
    fAttack,
    fDecay,
    fSustain,
    fRelease,
    aAttack,
    aDecay,
    aSustain,
    aRelease,
    velAmp,
    ampGain,
    lfoWave,
    lfoRate,
    lfoPitch,
    lfoCutoff,
    playMode,
    glide,
    wheelVibrato,
    easyBright,
    easyAttack,
    easyLength,
    octave,
    pitchEnv,
    pitchEnvTime,
    bendRange,
    volume,
    unison,
    unisonDetune,
    unisonWidth,
    chorusMix,
    chorusRate,
    chorusDepth,
    delayMix,
    delayTime,
    delayFeedback,
    reverbMix,
    reverbSize,
    easySpace,
    arpOn,
    arpMode,
    arpRate,
    arpOctaves,
    arpGate,
    count
};

inline constexpr std::array<const char*, count> ids{
    "osc1_wave",   "osc1_semi",     "osc1_fine",      "osc1_level",     "osc2_wave",   "osc2_semi",
    "osc2_fine",   "osc2_level",    "pulse_width",    "sub_level",      "noise_level", "filter_type",
    "cutoff",      "resonance",     "filter_env",     "key_track",      "vel_cutoff",  "f_attack",
    "f_decay",     "f_sustain",     "f_release",      "a_attack",       "a_decay",     "a_sustain",
    "a_release",   "vel_amp",       "amp_gain",       "lfo_wave",       "lfo_rate",    "lfo_pitch",
    "lfo_cutoff",  "play_mode",     "glide",          "wheel_vibrato",  "easy_bright", "easy_attack",
    "easy_length", "octave",        "pitch_env",      "pitch_env_time", "bend_range",  "volume",
    "unison",      "unison_detune", "unison_width",   "chorus_mix",     "chorus_rate", "chorus_depth",
    "delay_mix",   "delay_time",    "delay_feedback", "reverb_mix",     "reverb_size", "easy_space",
    "arp_on",      "arp_mode",      "arp_rate",       "arp_octaves",    "arp_gate"};

inline constexpr const char* id(Index i) noexcept
{
    return ids[static_cast<std::size_t>(i)];
}

// The index of a parameter ID, or -1 when no parameter has it.
inline int indexOf(std::string_view parameterId) noexcept
{
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (parameterId == ids[i])
            return static_cast<int>(i);
    return -1;
}

// "volume", "bend_range" and "octave" belong to the player, not to a sound:
// loading a factory or user preset never changes them.
inline constexpr std::array<const char*, 3> keepSet{"volume", "bend_range", "octave"};
} // namespace velmor::param
