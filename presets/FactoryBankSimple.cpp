// "Init" and the "Simple" sounds: one idea each, close to the defaults, so a
// beginner hears what a single control does.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addBasicAndSimple(Bank& bank)
{
    // An empty list overrides nothing, so this entry is the starting point the others depart from.
    bank.push_back({"Init", "Basic", {}});

    // No osc1_wave is given, so the saw comes from that control's default, as in Strings, Pad,
    // Brass and Bass: a new default wave would change all five.
    bank.push_back({"Simple Saw", "Simple", {{"amp_gain", 2.5f}, {"cutoff", 6000}, {"resonance", 0}, {"a_release", 200}}});
    // A square carries more energy than a saw of the same peak, hence less gain.
    bank.push_back({"Simple Square", "Simple", {{"amp_gain", -7.5f}, {"osc1_wave", 1}, {"cutoff", 5000}, {"resonance", 0},
        {"a_release", 200}}});
    bank.push_back({"Simple Sine", "Simple", {{"amp_gain", -4.5f}, {"osc1_wave", 3}, {"cutoff", 12000}, {"resonance", 0},
        {"a_release", 200}}});
    bank.push_back({"Simple Triangle", "Simple", {{"amp_gain", -3}, {"osc1_wave", 2}, {"cutoff", 10000}, {"resonance", 0},
        {"a_release", 200}}});
    bank.push_back({"Simple Strings", "Simple", {{"amp_gain", -3.5f}, {"osc2_fine", 8}, {"osc2_level", 60},
        {"cutoff", 4500}, {"resonance", 0}, {"a_attack", 200}, {"a_release", 600}, {"vel_amp", 30},
        {"chorus_mix", 30}}});
    // osc2_semi 12 puts the second oscillator an octave up, so a 440 Hz note gains an 880 Hz
    // layer; osc2_fine is written as 0 to keep the octave exact whatever its default.
    bank.push_back({"Simple Pad", "Simple", {{"amp_gain", -3.5f}, {"unison", 1}, {"unison_detune", 12}, {"osc2_wave", 2},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 2500}, {"resonance", 5},
        {"a_attack", 400}, {"a_release", 1200}, {"reverb_mix", 25}}});
    // vel_amp 0 makes soft and hard keys equally loud, and the short attack and release start and
    // stop notes almost at once.
    bank.push_back({"Simple Organ", "Simple", {{"amp_gain", -6.5f}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 10000}, {"resonance", 0}, {"a_attack", 3},
        {"a_release", 50}, {"vel_amp", 0}}});
    // The low cutoff is only the resting point: filter_env opens it on each note and f_decay lets
    // it fall to the f_sustain level.
    bank.push_back({"Simple Brass", "Simple", {{"amp_gain", -4}, {"osc2_fine", 6}, {"osc2_level", 50}, {"cutoff", 1200},
        {"resonance", 10}, {"filter_env", 24}, {"vel_cutoff", 12}, {"f_attack", 40}, {"f_decay", 400},
        {"f_sustain", 50}, {"a_attack", 30}, {"a_release", 200}}});
    bank.push_back({"Simple Lead", "Simple", {{"amp_gain", -2}, {"osc1_wave", 1}, {"pulse_width", 40}, {"osc2_fine", 5},
        {"osc2_level", 40}, {"cutoff", 4000}, {"resonance", 15}, {"a_release", 150}, {"play_mode", 2},
        {"glide", 40}}});
    // f_sustain is left out, so where the filter settles after f_decay follows the default.
    bank.push_back({"Simple Bass", "Simple", {{"amp_gain", 5}, {"sub_level", 50}, {"cutoff", 900}, {"resonance", 15},
        {"filter_env", 12}, {"f_decay", 250}, {"a_release", 80}, {"play_mode", 1}}});
}
// clang-format on
} // namespace factory_bank
