// "Arp", "Drum" and "FX". The arpeggiator and the pitch envelope belong to
// these sounds alone: the six "Arp" records switch the arpeggiator on, and the
// drums plus "Laser Zap", "Pew" and "Pitch Rise" are the only ones that bend
// their pitch on the strike.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addArpDrumAndFx(Bank& bank)
{
    bank.push_back({"Arp Pluck", "Arp", {{"amp_gain", 1.5f}, {"osc2_wave", 1}, {"osc2_semi", 12}, {"osc2_fine", 0},
        {"osc2_level", 30}, {"cutoff", 700}, {"resonance", 30}, {"filter_env", 30}, {"f_attack", 0},
        {"f_decay", 150}, {"f_sustain", 0}, {"a_attack", 1}, {"a_decay", 300}, {"a_sustain", 0},
        {"a_release", 200}, {"arp_on", 1}, {"arp_mode", 0}, {"arp_rate", 3}, {"arp_octaves", 1},
        {"arp_gate", 60}, {"delay_mix", 20}, {"delay_time", 3}, {"delay_feedback", 30}, {"reverb_mix", 20}}});
    bank.push_back({"Trance Arp", "Arp", {{"amp_gain", 3}, {"unison", 2}, {"unison_detune", 18},
        {"unison_width", 80}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 1500},
        {"resonance", 30}, {"filter_env", 30}, {"f_decay", 180}, {"f_sustain", 10}, {"a_attack", 0},
        {"a_decay", 250}, {"a_sustain", 20}, {"a_release", 150}, {"arp_on", 1}, {"arp_mode", 2},
        {"arp_rate", 3}, {"arp_octaves", 2}, {"arp_gate", 50}, {"delay_mix", 25}, {"delay_time", 3},
        {"delay_feedback", 40}, {"reverb_mix", 25}}});
    bank.push_back({"Arp Bells", "Arp", {{"amp_gain", 2.5f}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 24},
        {"osc2_fine", 0}, {"osc2_level", 35}, {"cutoff", 8000}, {"resonance", 0}, {"a_attack", 1},
        {"a_decay", 600}, {"a_sustain", 0}, {"a_release", 500}, {"arp_on", 1}, {"arp_mode", 0},
        {"arp_rate", 1}, {"arp_octaves", 1}, {"arp_gate", 40}, {"delay_mix", 20}, {"delay_time", 5},
        {"delay_feedback", 35}, {"reverb_mix", 35}}});
    bank.push_back({"Arp Bass", "Arp", {{"amp_gain", 2}, {"osc1_wave", 1}, {"osc2_semi", -12}, {"osc2_fine", 0},
        {"osc2_level", 50}, {"cutoff", 600}, {"resonance", 30}, {"filter_env", 24}, {"f_decay", 150},
        {"f_sustain", 10}, {"a_attack", 0}, {"a_decay", 200}, {"a_sustain", 40}, {"a_release", 80},
        {"arp_on", 1}, {"arp_mode", 4}, {"arp_rate", 3}, {"arp_octaves", 0}, {"arp_gate", 70}}});
    bank.push_back({"Random Bleeps", "Arp", {{"amp_gain", 3}, {"osc1_wave", 1}, {"pulse_width", 30},
        {"cutoff", 2500}, {"resonance", 40}, {"filter_env", 24}, {"f_decay", 80}, {"a_attack", 0},
        {"a_decay", 120}, {"a_sustain", 0}, {"a_release", 80}, {"arp_on", 1}, {"arp_mode", 3},
        {"arp_rate", 3}, {"arp_octaves", 2}, {"arp_gate", 35}, {"delay_mix", 25}, {"delay_time", 1},
        {"delay_feedback", 40}, {"reverb_mix", 20}}});
    bank.push_back({"Slow Arp Pad", "Arp", {{"amp_gain", 2}, {"unison", 2}, {"unison_detune", 14}, {"osc1_wave", 2},
        {"osc2_fine", 8}, {"osc2_level", 40}, {"cutoff", 2200}, {"resonance", 15}, {"a_attack", 150},
        {"a_release", 1500}, {"arp_on", 1}, {"arp_mode", 2}, {"arp_rate", 0}, {"arp_octaves", 1},
        {"arp_gate", 100}, {"chorus_mix", 35}, {"reverb_mix", 50}, {"reverb_size", 80}}});

    // Drums are judged by their hit, not by a held note: short and loud at the
    // strike, little RMS over the phrase.
    bank.push_back({"Synth Kick", "Drum", {{"amp_gain", 5.5f}, {"osc1_wave", 3}, {"cutoff", 2000}, {"resonance", 0},
        {"key_track", 0}, {"pitch_env", 48}, {"pitch_env_time", 60}, {"a_attack", 0}, {"a_decay", 350},
        {"a_sustain", 0}, {"a_release", 100}, {"vel_amp", 40}}});
    bank.push_back({"Synth Tom", "Drum", {{"amp_gain", 4.5f}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_fine", 0},
        {"osc2_level", 20}, {"noise_level", 5}, {"cutoff", 3000}, {"resonance", 0}, {"key_track", 0},
        {"pitch_env", 12}, {"pitch_env_time", 150}, {"a_attack", 0}, {"a_decay", 450}, {"a_sustain", 0},
        {"a_release", 150}, {"vel_amp", 40}, {"reverb_mix", 15}}});
    // A 200 ms crack: its peak sits with the kick's, while its loudness stays
    // below the longer kick and tom, as a snare hit's does.
    bank.push_back({"Noise Snare", "Drum", {{"amp_gain", 6}, {"osc1_wave", 2}, {"osc1_level", 50},
        {"noise_level", 80}, {"cutoff", 6000}, {"resonance", 10}, {"key_track", 0}, {"pitch_env", 12},
        {"pitch_env_time", 40}, {"a_attack", 0}, {"a_decay", 260}, {"a_sustain", 0}, {"a_release", 120},
        {"vel_amp", 40}, {"reverb_mix", 25}}});

    // Effects are scenes rather than notes; their levels follow the picture
    // (a distant wind, a loud alarm) more than the rest of the bank.
    // The filter takes four seconds to open, so a short phrase hears it dark
    // and quiet; the gain is set for the open end of the rise.
    bank.push_back({"Rising Noise", "FX", {{"amp_gain", 5.5f}, {"osc1_level", 0}, {"noise_level", 100},
        {"cutoff", 300}, {"resonance", 30}, {"filter_env", 48}, {"key_track", 0}, {"f_attack", 4000},
        {"f_decay", 3000}, {"f_sustain", 100}, {"f_release", 1000}, {"a_attack", 1500}, {"a_release", 1500},
        {"vel_amp", 0}, {"reverb_mix", 35}}});
    bank.push_back({"S&H Bleeps", "FX", {{"amp_gain", -2}, {"osc1_wave", 1}, {"cutoff", 1500}, {"resonance", 50},
        {"lfo_wave", 4}, {"lfo_rate", 8}, {"lfo_cutoff", 24}, {"a_release", 200}, {"delay_mix", 25},
        {"delay_time", 3}, {"delay_feedback", 45}, {"reverb_mix", 20}}});
    bank.push_back({"Wind", "FX", {{"amp_gain", 1}, {"osc1_level", 0}, {"noise_level", 100}, {"filter_type", 3},
        {"cutoff", 800}, {"resonance", 60}, {"key_track", 0}, {"lfo_rate", 0.2f}, {"lfo_cutoff", 18},
        {"a_attack", 800}, {"a_release", 1500}, {"vel_amp", 0}, {"reverb_mix", 30}}});
    bank.push_back({"Noise Fall", "FX", {{"amp_gain", 3}, {"osc1_level", 0}, {"noise_level", 100}, {"cutoff", 400},
        {"resonance", 20}, {"filter_env", 48}, {"key_track", 0}, {"f_attack", 0}, {"f_decay", 2500},
        {"f_sustain", 0}, {"f_release", 1500}, {"a_attack", 0}, {"a_decay", 3000}, {"a_sustain", 0},
        {"a_release", 1500}, {"vel_amp", 0}, {"reverb_mix", 30}}});
    // A very slow LFO on the cutoff of filtered noise: waves rolling in.
    bank.push_back({"Ocean", "FX", {{"amp_gain", 3.5f}, {"osc1_level", 0}, {"noise_level", 100}, {"filter_type", 1},
        {"cutoff", 600}, {"resonance", 10}, {"key_track", 0}, {"lfo_rate", 0.12f}, {"lfo_cutoff", 24},
        {"a_attack", 1500}, {"a_release", 3000}, {"vel_amp", 0}, {"reverb_mix", 45}, {"reverb_size", 85}}});
    bank.push_back({"Alarm", "FX", {{"amp_gain", -3.5f}, {"osc1_wave", 1}, {"cutoff", 4000}, {"resonance", 0},
        {"lfo_wave", 3}, {"lfo_rate", 4}, {"lfo_pitch", 100}, {"a_release", 100}, {"vel_amp", 0},
        {"play_mode", 1}}});
    // Each blip is a resonant band sweeping upward: a rising saw LFO on the
    // cutoff, with a touch of pitch rise, over a bright saw.
    bank.push_back({"Bubbles", "FX", {{"amp_gain", 2.5f}, {"osc1_wave", 0}, {"filter_type", 3}, {"cutoff", 700},
        {"resonance", 80}, {"key_track", 0}, {"lfo_wave", 2}, {"lfo_rate", 5}, {"lfo_pitch", 100},
        {"lfo_cutoff", 36}, {"a_release", 300}, {"delay_mix", 20}, {"delay_time", 0}, {"delay_feedback", 40},
        {"reverb_mix", 30}}});
    bank.push_back({"Robot", "FX", {{"amp_gain", 0.5f}, {"osc1_wave", 1}, {"osc2_wave", 1}, {"osc2_semi", 7},
        {"osc2_fine", 0}, {"osc2_level", 60}, {"filter_type", 3}, {"cutoff", 1200}, {"resonance", 65},
        {"lfo_wave", 3}, {"lfo_rate", 10}, {"lfo_cutoff", 12}, {"a_release", 100}, {"vel_amp", 0},
        {"play_mode", 1}}});
    bank.push_back({"Ghost", "FX", {{"amp_gain", 2.5f}, {"osc1_wave", 3}, {"noise_level", 15}, {"cutoff", 2000},
        {"resonance", 30}, {"a_attack", 1200}, {"a_release", 2500}, {"lfo_rate", 3}, {"lfo_pitch", 40},
        {"play_mode", 2}, {"glide", 400}, {"chorus_mix", 40}, {"delay_mix", 25}, {"delay_time", 6},
        {"delay_feedback", 50}, {"reverb_mix", 60}, {"reverb_size", 90}}});
    // Fades in over 2.5 s, so a short phrase hears mostly its rise.
    bank.push_back({"Dark Drone", "FX", {{"amp_gain", 5}, {"unison", 3}, {"unison_detune", 35}, {"unison_width", 100},
        {"osc2_semi", -12}, {"osc2_fine", 0}, {"osc2_level", 80}, {"sub_level", 40}, {"cutoff", 250},
        {"resonance", 40}, {"lfo_wave", 1}, {"lfo_rate", 0.08f}, {"lfo_cutoff", 12}, {"a_attack", 2500},
        {"a_release", 4000}, {"reverb_mix", 50}, {"reverb_size", 90}}});
    bank.push_back({"Laser Zap", "FX", {{"amp_gain", 1}, {"osc1_wave", 1}, {"osc2_fine", 20}, {"osc2_level", 50},
        {"cutoff", 2500}, {"resonance", 30}, {"filter_env", 24}, {"f_decay", 250}, {"pitch_env", 48},
        {"pitch_env_time", 180}, {"a_attack", 0}, {"a_decay", 380}, {"a_sustain", 0}, {"a_release", 150},
        {"vel_amp", 20}, {"delay_mix", 20}, {"delay_time", 0}, {"delay_feedback", 30}}});
    bank.push_back({"Pew", "FX", {{"amp_gain", 5.5f}, {"osc1_wave", 2}, {"cutoff", 8000}, {"resonance", 0},
        {"pitch_env", 30}, {"pitch_env_time", 120}, {"a_attack", 1}, {"a_decay", 500}, {"a_sustain", 0},
        {"a_release", 80}, {"vel_amp", 20}}});
    bank.push_back({"Pitch Rise", "FX", {{"unison", 3}, {"unison_detune", 20}, {"unison_width", 100},
        {"cutoff", 4000}, {"resonance", 15}, {"pitch_env", -24}, {"pitch_env_time", 2000}, {"a_attack", 500},
        {"a_release", 1000}, {"vel_amp", 0}, {"reverb_mix", 40}}});
}
// clang-format on
} // namespace factory_bank
