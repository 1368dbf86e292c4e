// "Brass": detuned saws behind a low-pass whose envelope opens a little
// after the note starts, the way a horn's tone blooms.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addBrass(Bank& bank)
{
    // The filter takes 60 ms to open and the amp 30 ms, so the level arrives first and the
    // brightness follows. Raising a_attack past f_attack would lose that bloom. The 30 semitones
    // take 900 Hz to about 5100 Hz.
    bank.push_back({"Synth Brass", "Brass", {{"amp_gain", -3.5f}, {"osc2_fine", 8}, {"osc2_level", 70}, {"cutoff", 900},
        {"resonance", 15}, {"filter_env", 30}, {"vel_cutoff", 12}, {"f_attack", 60}, {"f_decay", 500},
        {"f_sustain", 40}, {"f_release", 200}, {"a_attack", 30}, {"a_release", 250}, {"chorus_mix", 20}}});
    // The filter opens in 10 ms for a hard front, then falls to 20 % of its three octaves in 250
    // ms, so a held note is left dull and at 40 % level.
    bank.push_back({"Brass Stab", "Brass", {{"amp_gain", 1.5f}, {"unison", 2}, {"unison_detune", 15}, {"osc2_fine", 10},
        {"osc2_level", 70}, {"cutoff", 800}, {"resonance", 15}, {"filter_env", 36}, {"vel_cutoff", 15},
        {"f_attack", 10}, {"f_decay", 250}, {"f_sustain", 20}, {"a_attack", 5}, {"a_decay", 400},
        {"a_sustain", 40}, {"a_release", 120}, {"reverb_mix", 15}}});
    // Slow attacks, 90 ms for the level and 120 ms for the filter, round off the front. The
    // envelope adds only an octave and a half, 700 Hz to about 1980 Hz.
    bank.push_back({"Soft Horns", "Brass", {{"amp_gain", -3.5f}, {"osc2_wave", 2}, {"osc2_fine", 0}, {"osc2_level", 50},
        {"filter_type", 1}, {"cutoff", 700}, {"resonance", 5}, {"filter_env", 18}, {"vel_cutoff", 10},
        {"f_attack", 120}, {"f_decay", 600}, {"f_sustain", 50}, {"a_attack", 90}, {"a_release", 350},
        {"vel_amp", 50}, {"reverb_mix", 20}}});
    // Unison index 1 means two voices, thickened by the 35 % chorus. The filter attack is twice
    // the amp attack, which keeps the bloom clear of the note's start.
    bank.push_back({"Poly Brass 80s", "Brass", {{"amp_gain", -3}, {"unison", 1}, {"unison_detune", 12},
        {"osc2_fine", 10}, {"osc2_level", 80}, {"cutoff", 1100}, {"resonance", 20}, {"filter_env", 30},
        {"f_attack", 80}, {"f_decay", 700}, {"f_sustain", 45}, {"f_release", 300}, {"a_attack", 40},
        {"a_release", 350}, {"chorus_mix", 35}}});
    // Level and filter both rise in 5 ms, so there is no bloom: the note starts bright at 6000 Hz,
    // two octaves above the cutoff, and settles an octave lower at 3000 Hz.
    bank.push_back({"Jump Brass", "Brass", {{"amp_gain", -3.5f}, {"osc2_fine", 6}, {"osc2_level", 70}, {"cutoff", 1500},
        {"resonance", 15}, {"filter_env", 24}, {"vel_cutoff", 10}, {"f_attack", 5}, {"f_decay", 300},
        {"f_sustain", 50}, {"a_attack", 5}, {"a_release", 200}, {"chorus_mix", 25}}});
    // The 5.5 Hz LFO with a depth of 7 cents is a light vibrato, present from the sound's settings
    // rather than added by the player. The 40 ms glide joins one note to the next.
    bank.push_back({"Trumpet Lead", "Brass", {{"amp_gain", 1.5f}, {"osc2_wave", 1}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 30},
        {"cutoff", 1300}, {"resonance", 15}, {"filter_env", 24}, {"vel_cutoff", 14}, {"f_attack", 40},
        {"f_decay", 300}, {"f_sustain", 55}, {"a_attack", 25}, {"a_release", 150}, {"lfo_rate", 5.5f},
        {"lfo_pitch", 7}, {"play_mode", 2}, {"glide", 40}, {"reverb_mix", 15}}});
    // Unison index 2 means three voices, spread to 80 % against the default 70 %, so the section
    // sounds like several players rather than one.
    bank.push_back({"Brass Section", "Brass", {{"amp_gain", -4.5f}, {"unison", 2}, {"unison_detune", 14},
        {"unison_width", 80}, {"osc2_fine", 8}, {"osc2_level", 70}, {"cutoff", 1000}, {"resonance", 10},
        {"filter_env", 28}, {"vel_cutoff", 10}, {"f_attack", 80}, {"f_decay", 500}, {"f_sustain", 45},
        {"a_attack", 50}, {"a_release", 300}, {"reverb_mix", 20}}});
    // The amp release of 1200 ms outlasts the filter's 800 ms, so the tail darkens while it fades.
    bank.push_back({"Soft Brass Pad", "Brass", {{"amp_gain", -2}, {"unison", 1}, {"unison_detune", 10},
        {"osc2_fine", 7}, {"osc2_level", 60}, {"filter_type", 1}, {"cutoff", 700}, {"resonance", 10},
        {"filter_env", 16}, {"f_attack", 600}, {"f_decay", 1200}, {"f_sustain", 60}, {"f_release", 800},
        {"a_attack", 350}, {"a_release", 1200}, {"chorus_mix", 30}, {"reverb_mix", 30}}});
    // Both envelopes rise over about a second: a crescendo on every note.
    bank.push_back({"Brass Swell", "Brass", {{"amp_gain", -3}, {"unison", 1}, {"unison_detune", 12}, {"osc2_fine", 8},
        {"osc2_level", 70}, {"cutoff", 600}, {"resonance", 15}, {"filter_env", 30}, {"f_attack", 1200},
        {"f_decay", 1500}, {"f_sustain", 60}, {"f_release", 600}, {"a_attack", 900}, {"a_release", 500},
        {"reverb_mix", 20}}});
    // The second oscillator is seven semitones up, so each key sounds a fifth; osc2_fine at 0
    // leaves the detuning to the three unison voices.
    bank.push_back({"Fanfare", "Brass", {{"amp_gain", -4}, {"unison", 2}, {"unison_detune", 12}, {"osc2_semi", 7},
        {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 1400}, {"resonance", 10}, {"filter_env", 28},
        {"f_attack", 30}, {"f_decay", 400}, {"f_sustain", 50}, {"a_attack", 20}, {"a_release", 400},
        {"reverb_mix", 30}}});
}
// clang-format on
} // namespace factory_bank
