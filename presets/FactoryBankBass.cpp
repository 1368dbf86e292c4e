// "Bass": mostly mono with a short release so lines stay tight; the filter
// envelope gives the attack its bite.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addBass(Bank& bank)
{
    // Pure sub: a low sine has no harmonics to carry it, so it takes more gain
    // than the other basses to sit level with them.
    bank.push_back({"Sub Bass", "Bass", {{"amp_gain", 3}, {"osc1_wave", 3}, {"sub_level", 30}, {"cutoff", 400},
        {"resonance", 0}, {"key_track", 0}, {"a_attack", 3}, {"a_release", 80}, {"vel_amp", 20},
        {"play_mode", 1}, {"glide", 20}}});
    bank.push_back({"Saw Bass", "Bass", {{"amp_gain", 4}, {"osc2_fine", 8}, {"osc2_level", 70}, {"cutoff", 700},
        {"resonance", 20}, {"filter_env", 24}, {"vel_cutoff", 10}, {"f_decay", 250}, {"f_sustain", 30},
        {"f_release", 100}, {"a_release", 80}, {"play_mode", 1}}});
    bank.push_back({"Square Bass", "Bass", {{"amp_gain", -3}, {"osc1_wave", 1}, {"osc2_wave", 1}, {"osc2_semi", -12},
        {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 600}, {"resonance", 20}, {"filter_env", 24},
        {"f_attack", 1}, {"f_decay", 180}, {"f_sustain", 20}, {"f_release", 80}, {"a_attack", 2},
        {"a_release", 50}, {"vel_amp", 40}, {"play_mode", 1}, {"glide", 30}}});
    bank.push_back({"Reese Bass", "Bass", {{"amp_gain", 3.5f}, {"osc2_fine", 18}, {"osc2_level", 100}, {"unison", 1},
        {"unison_detune", 15}, {"unison_width", 30}, {"cutoff", 500}, {"resonance", 20}, {"lfo_rate", 0.3f},
        {"lfo_cutoff", 4}, {"a_release", 150}, {"play_mode", 1}, {"glide", 40}}});
    bank.push_back({"Acid Bass", "Bass", {{"amp_gain", 3}, {"cutoff", 250}, {"resonance", 75}, {"filter_env", 40},
        {"vel_cutoff", 12}, {"f_attack", 0}, {"f_decay", 220}, {"f_sustain", 0}, {"f_release", 60},
        {"a_attack", 1}, {"a_decay", 300}, {"a_sustain", 80}, {"a_release", 40}, {"play_mode", 2},
        {"glide", 60}}});
    bank.push_back({"Pluck Bass", "Bass", {{"amp_gain", 2}, {"osc1_wave", 1}, {"osc2_semi", -12}, {"osc2_fine", 0},
        {"osc2_level", 50}, {"cutoff", 500}, {"resonance", 25}, {"filter_env", 30}, {"vel_cutoff", 12},
        {"f_decay", 180}, {"f_sustain", 0}, {"a_attack", 1}, {"a_decay", 400}, {"a_sustain", 0},
        {"a_release", 120}}});
    // The LFO sweeps the cutoff three octaves twice a second: the wobble.
    bank.push_back({"Wobble Bass", "Bass", {{"amp_gain", 5.5f}, {"osc2_fine", 10}, {"osc2_level", 80}, {"sub_level", 40},
        {"cutoff", 300}, {"resonance", 45}, {"lfo_rate", 2}, {"lfo_cutoff", 30}, {"a_release", 100},
        {"play_mode", 1}, {"glide", 40}}});
    // Sine plus its lower octave, cut at 250 Hz: felt more than heard, hence
    // the largest gain of the basses.
    bank.push_back({"Deep Sine Sub", "Bass", {{"amp_gain", 3}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", -12},
        {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 250}, {"resonance", 0}, {"key_track", 0},
        {"a_attack", 5}, {"a_release", 150}, {"vel_amp", 10}, {"play_mode", 1}}});
    // The octave below is detuned and the two unison voices spread wide enough
    // that their partials beat within a note, so the level does not hang on
    // the start phases.
    bank.push_back({"Fat Mono Bass", "Bass", {{"amp_gain", 4}, {"osc2_semi", -12}, {"osc2_fine", 12},
        {"osc2_level", 70}, {"sub_level", 40}, {"unison", 1}, {"unison_detune", 24}, {"unison_width", 30},
        {"cutoff", 800}, {"resonance", 15}, {"filter_env", 18}, {"f_decay", 300}, {"f_sustain", 40},
        {"a_release", 100}, {"play_mode", 1}, {"glide", 50}}});
    bank.push_back({"Funk Bass", "Bass", {{"amp_gain", 4.5f}, {"osc1_wave", 1}, {"pulse_width", 30}, {"filter_type", 1},
        {"cutoff", 400}, {"resonance", 40}, {"filter_env", 36}, {"vel_cutoff", 18}, {"f_decay", 150},
        {"f_sustain", 10}, {"a_attack", 1}, {"a_decay", 350}, {"a_sustain", 40}, {"a_release", 60},
        {"vel_amp", 60}, {"play_mode", 1}, {"glide", 15}}});
    bank.push_back({"Synthwave Bass", "Bass", {{"amp_gain", 4.5f}, {"osc2_fine", 10}, {"osc2_level", 60}, {"cutoff", 650},
        {"resonance", 20}, {"filter_env", 24}, {"f_decay", 220}, {"f_sustain", 30}, {"a_decay", 400},
        {"a_sustain", 70}, {"a_release", 120}, {"chorus_mix", 15}}});
    bank.push_back({"Rubber Bass", "Bass", {{"amp_gain", 4.5f}, {"osc1_wave", 2}, {"osc2_wave", 3}, {"osc2_semi", -12},
        {"osc2_fine", 0}, {"osc2_level", 60}, {"cutoff", 350}, {"resonance", 55}, {"filter_env", 30},
        {"f_decay", 200}, {"f_sustain", 10}, {"a_release", 80}, {"play_mode", 2}, {"glide", 80}}});
    bank.push_back({"Growl Bass", "Bass", {{"amp_gain", 0.5f}, {"osc2_wave", 1}, {"osc2_fine", 15}, {"osc2_level", 80},
        {"sub_level", 30}, {"cutoff", 600}, {"resonance", 50}, {"filter_env", 12}, {"f_decay", 400},
        {"f_sustain", 50}, {"lfo_wave", 1}, {"lfo_rate", 6}, {"lfo_cutoff", 10}, {"a_release", 100},
        {"play_mode", 1}}});
    // Sub with a dub echo; the echoes add to its loudness after the note ends.
    bank.push_back({"Dub Sub", "Bass", {{"amp_gain", 4.5f}, {"osc1_wave", 3}, {"sub_level", 50}, {"cutoff", 300},
        {"resonance", 5}, {"key_track", 0}, {"a_attack", 8}, {"a_decay", 800}, {"a_sustain", 70},
        {"a_release", 300}, {"delay_mix", 15}, {"delay_time", 5}, {"delay_feedback", 40}, {"play_mode", 1},
        {"glide", 60}}});
    // Sustain at 20 %: the gain makes up for the level lost after the pick.
    bank.push_back({"Picked Bass", "Bass", {{"amp_gain", 2.5f}, {"osc2_wave", 1}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 40},
        {"cutoff", 1200}, {"resonance", 10}, {"filter_env", 20}, {"vel_cutoff", 15}, {"f_decay", 120},
        {"f_sustain", 20}, {"a_attack", 1}, {"a_decay", 600}, {"a_sustain", 20}, {"a_release", 100},
        {"vel_amp", 60}}});
    bank.push_back({"Analog Mono Bass", "Bass", {{"amp_gain", 4}, {"osc2_fine", 12}, {"osc2_level", 70},
        {"cutoff", 500}, {"resonance", 30}, {"filter_env", 28}, {"f_decay", 300}, {"f_sustain", 25},
        {"f_release", 150}, {"a_attack", 2}, {"a_release", 90}, {"lfo_rate", 0.2f}, {"lfo_pitch", 2},
        {"play_mode", 1}, {"glide", 35}}});
    bank.push_back({"Octave Bass", "Bass", {{"amp_gain", 3.5f}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 60},
        {"sub_level", 40}, {"cutoff", 900}, {"resonance", 15}, {"filter_env", 18}, {"f_decay", 200},
        {"f_sustain", 40}, {"a_release", 90}, {"play_mode", 1}}});
    bank.push_back({"House Organ Bass", "Bass", {{"amp_gain", 2}, {"osc1_wave", 3}, {"osc2_wave", 1},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 25}, {"sub_level", 50}, {"cutoff", 1200},
        {"resonance", 0}, {"key_track", 30}, {"a_attack", 2}, {"a_decay", 250}, {"a_sustain", 50},
        {"a_release", 60}, {"vel_amp", 30}}});
    bank.push_back({"Wide Reese", "Bass", {{"amp_gain", 3}, {"osc2_fine", 20}, {"osc2_level", 100}, {"unison", 3},
        {"unison_detune", 30}, {"unison_width", 100}, {"cutoff", 550}, {"resonance", 20}, {"lfo_rate", 0.25f},
        {"lfo_cutoff", 5}, {"a_release", 200}, {"chorus_mix", 20}}});
}
// clang-format on
} // namespace factory_bank
