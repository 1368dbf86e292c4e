// "Lead": one note at a time with glide for melody lines, except the stacked
// "Supersaw" and "Retro Poly Lead", which are meant for chords.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addLead(Bank& bank)
{
    // Both play_mode 1 and 2 keep a lead to one note at a time; a record that leaves it out gets
    // the default, which allows chords. Half of the filter envelope's 12 semitones stays open at
    // f_sustain 50, so the cutoff goes from 7000 Hz at the peak to about 4950 Hz.
    bank.push_back({"Lead", "Lead", {{"amp_gain", 1.5f}, {"osc2_fine", 8}, {"osc2_level", 50}, {"cutoff", 3500},
        {"resonance", 20}, {"filter_env", 12}, {"f_decay", 300}, {"f_sustain", 50}, {"a_release", 200},
        {"lfo_rate", 5.5f}, {"lfo_pitch", 8}, {"play_mode", 2}, {"glide", 40}}});
    // No wave is named for osc1, so the saw comes from that parameter's default; changing the
    // default would change this sound. Leaving out play_mode is what lets it play chords.
    bank.push_back({"Supersaw", "Lead", {{"unison", 6}, {"unison_detune", 25}, {"unison_width", 100}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 6000}, {"resonance", 10}, {"a_attack", 10},
        {"a_release", 400}}});
    // At equal peak a square carries about 4.8 dB more RMS than a saw, which the negative gain
    // offsets. The small osc2_fine keeps the two squares beating slowly against each other.
    bank.push_back({"Square Lead", "Lead", {{"amp_gain", -2.5f}, {"osc1_wave", 1}, {"osc2_wave", 1}, {"osc2_fine", 6},
        {"osc2_level", 40}, {"cutoff", 3000}, {"resonance", 15}, {"a_release", 150}, {"lfo_rate", 5},
        {"lfo_pitch", 6}, {"play_mode", 2}, {"glide", 50}}});
    bank.push_back({"Mono Saw Lead", "Lead", {{"amp_gain", 1}, {"osc2_fine", 10}, {"osc2_level", 60}, {"cutoff", 3000},
        {"resonance", 25}, {"filter_env", 15}, {"f_decay", 350}, {"f_sustain", 40}, {"a_release", 150},
        {"play_mode", 1}, {"glide", 60}}});
    // The quiet triangle an octave up gives the sine some edge.
    bank.push_back({"Soft Sine Lead", "Lead", {{"amp_gain", 1}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 20}, {"cutoff", 5000}, {"resonance", 0}, {"a_attack", 20},
        {"a_release", 300}, {"lfo_rate", 5}, {"lfo_pitch", 12}, {"play_mode", 2}, {"glide", 70},
        {"reverb_mix", 20}}});
    // The band-pass sits at 262 Hz, close to middle C (261.6 Hz), and would choke notes far from
    // it if it stood still. Full key tracking moves the band along with the note, so the two
    // values belong together.
    bank.push_back({"Whistle", "Lead", {{"osc1_wave", 3}, {"noise_level", 4}, {"filter_type", 3}, {"cutoff", 262},
        {"resonance", 50}, {"key_track", 100}, {"a_attack", 60}, {"a_release", 250}, {"vel_amp", 40},
        {"lfo_rate", 6}, {"lfo_pitch", 10}, {"play_mode", 2}, {"glide", 60}}});
    // The widest unison detune written among the leads, over an exact octave below that keeps the
    // pitch readable. The long glide makes the slur between notes part of the sound.
    bank.push_back({"Hoover", "Lead", {{"amp_gain", 2.5f}, {"unison", 4}, {"unison_detune", 45}, {"unison_width", 90},
        {"osc2_semi", -12}, {"osc2_fine", 0}, {"osc2_level", 70}, {"cutoff", 3500}, {"resonance", 10},
        {"a_release", 250}, {"lfo_rate", 5}, {"lfo_pitch", 15}, {"play_mode", 2}, {"glide", 150},
        {"chorus_mix", 30}}});
    // The unison voices stack on a single note, so this stays a one-note lead despite its width.
    bank.push_back({"Trance Lead", "Lead", {{"amp_gain", 1}, {"unison", 2}, {"unison_detune", 18}, {"unison_width", 80},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 5000}, {"resonance", 10},
        {"a_release", 300}, {"play_mode", 2}, {"glide", 30}, {"delay_mix", 20}, {"delay_time", 3},
        {"delay_feedback", 40}, {"reverb_mix", 25}}});
    bank.push_back({"Bright Saw Lead", "Lead", {{"amp_gain", 1}, {"osc2_fine", 12}, {"osc2_level", 70},
        {"cutoff", 9000}, {"resonance", 5}, {"vel_cutoff", 6}, {"a_release", 200}, {"play_mode", 2},
        {"glide", 35}, {"chorus_mix", 15}}});
    // Seven semitones are a ratio of 1.498, just short of a pure 3:2 fifth. At A 440 osc2's second
    // harmonic is 1318.5 Hz against osc1's third at 1320 Hz, a beat of 1.5 Hz; any osc2_fine would
    // change that rate.
    bank.push_back({"Fifth Lead", "Lead", {{"amp_gain", 0.5f}, {"osc2_semi", 7}, {"osc2_fine", 0}, {"osc2_level", 70},
        {"cutoff", 3500}, {"resonance", 20}, {"filter_env", 12}, {"f_decay", 400}, {"f_sustain", 50},
        {"a_release", 200}, {"play_mode", 1}, {"glide", 40}}});
    // A narrow pulse with a fast triangle vibrato, the way game consoles sang.
    bank.push_back({"Chip Lead", "Lead", {{"amp_gain", -2.5f}, {"osc1_wave", 1}, {"pulse_width", 25}, {"cutoff", 12000},
        {"resonance", 0}, {"key_track", 0}, {"a_attack", 0}, {"a_release", 60}, {"vel_amp", 0},
        {"lfo_wave", 1}, {"lfo_rate", 7}, {"lfo_pitch", 20}, {"play_mode", 1}, {"glide", 30}}});
    // A little noise stands for the breath, and the 60 ms attack keeps the note from starting with
    // a click.
    bank.push_back({"Flute Lead", "Lead", {{"amp_gain", 2}, {"osc1_wave", 2}, {"noise_level", 6}, {"filter_type", 1},
        {"cutoff", 2500}, {"resonance", 10}, {"key_track", 80}, {"a_attack", 60}, {"a_release", 200},
        {"vel_amp", 50}, {"lfo_rate", 5}, {"lfo_pitch", 8}, {"play_mode", 2}, {"glide", 40},
        {"reverb_mix", 20}}});
    // The LFO moves a resonant band-pass three times a second. The band drops much of the saw's
    // energy, hence the largest gain written among the leads.
    bank.push_back({"Wah Lead", "Lead", {{"amp_gain", 4}, {"osc2_fine", 8}, {"osc2_level", 60}, {"filter_type", 3},
        {"cutoff", 900}, {"resonance", 60}, {"lfo_rate", 3}, {"lfo_cutoff", 18}, {"a_release", 200},
        {"play_mode", 2}, {"glide", 40}}});
    // The highest resonance of the leads. Twenty semitones take the cutoff from 2500 Hz to about
    // 7900 Hz, and f_sustain 60 keeps twelve of them, so a held note rests at 5000 Hz.
    bank.push_back({"Screamer", "Lead", {{"amp_gain", -3.5f}, {"osc1_wave", 1}, {"osc2_fine", 15}, {"osc2_level", 80},
        {"cutoff", 2500}, {"resonance", 70}, {"filter_env", 20}, {"f_decay", 500}, {"f_sustain", 60},
        {"a_release", 200}, {"lfo_rate", 6}, {"lfo_pitch", 10}, {"play_mode", 1}, {"glide", 50}}});
    // The square of "Square Lead" behind a steeper, lower filter: the soft one.
    bank.push_back({"Soft Square Lead", "Lead", {{"amp_gain", -1}, {"osc1_wave", 1},
        {"cutoff", 1400}, {"resonance", 5}, {"a_attack", 15}, {"a_release", 250}, {"vel_amp", 50},
        {"lfo_rate", 5}, {"lfo_pitch", 6}, {"play_mode", 2}, {"glide", 60}}});
    // With no play_mode it takes chords, like "Supersaw".
    bank.push_back({"Retro Poly Lead", "Lead", {{"amp_gain", -1.5f}, {"osc1_wave", 1}, {"pulse_width", 35},
        {"osc2_fine", 10}, {"osc2_level", 60}, {"cutoff", 2800}, {"resonance", 20}, {"filter_env", 18},
        {"f_decay", 400}, {"f_sustain", 40}, {"a_release", 300}, {"chorus_mix", 30}}});
    // The triangle sits an octave up: in unison with the sine its random start
    // phase would fix each take's level for good.
    bank.push_back({"Theremin", "Lead", {{"amp_gain", 1}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 15}, {"cutoff", 3000}, {"resonance", 0}, {"a_attack", 80}, {"a_release", 400},
        {"vel_amp", 20}, {"lfo_rate", 5.5f}, {"lfo_pitch", 25}, {"play_mode", 2}, {"glide", 250},
        {"reverb_mix", 25}}});
    // The one pulse_width serves both oscillators, so changing it narrows or widens the two pulses
    // together.
    bank.push_back({"Pulse Lead", "Lead", {{"amp_gain", -0.5f}, {"osc1_wave", 1}, {"pulse_width", 15}, {"osc2_wave", 1},
        {"osc2_fine", 8}, {"osc2_level", 40}, {"cutoff", 4000}, {"resonance", 15}, {"a_release", 180},
        {"play_mode", 1}, {"glide", 40}}});
}
// clang-format on
} // namespace factory_bank
