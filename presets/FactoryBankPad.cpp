// "Pad" and "Strings": sounds that hold while the key is down, most of them
// fading in and stacked or chorused for width. "Pizzicato" and "Staccato
// Strings" are the two short exceptions their names ask for.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addPadAndStrings(Bank& bank)
{
    // The filter opens more slowly than the level rises, 1500 ms against 800 ms, so a note goes on
    // brightening after it is fully in. It peaks an octave up at 3000 Hz and settles at 7.2
    // semitones, about 2270 Hz. osc2_fine is left out, so the octave takes the default detune; the
    // other pads that set osc2_semi write 0 instead.
    bank.push_back({"Warm Pad", "Pad", {{"unison", 4}, {"unison_detune", 15}, {"osc2_wave", 2}, {"osc2_semi", 12},
        {"osc2_level", 60}, {"cutoff", 1500}, {"resonance", 15}, {"filter_env", 12}, {"f_attack", 1500},
        {"f_decay", 2000}, {"f_sustain", 60}, {"f_release", 1500}, {"a_attack", 800}, {"a_release", 1500},
        {"lfo_rate", 0.3f}, {"lfo_cutoff", 6}}});
    // Triangle and sine have few strong harmonics, so even a cutoff of 7000 Hz leaves the sound
    // smooth rather than bright.
    bank.push_back({"Glass Pad", "Pad", {{"amp_gain", -3.5f}, {"osc1_wave", 2}, {"osc2_wave", 3}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 50}, {"unison", 1}, {"unison_detune", 8}, {"cutoff", 7000},
        {"resonance", 25}, {"a_attack", 500}, {"a_release", 2000}, {"chorus_mix", 30}, {"reverb_mix", 45},
        {"reverb_size", 75}}});
    // The darkness comes from the 500 Hz cutoff and the octave below. One LFO cycle at 0.2 Hz
    // lasts five seconds, slow enough to be heard as drift.
    bank.push_back({"Dark Pad", "Pad", {{"amp_gain", 0}, {"unison", 3}, {"unison_detune", 18}, {"osc2_semi", -12},
        {"osc2_fine", 0}, {"osc2_level", 60}, {"cutoff", 500}, {"resonance", 15}, {"a_attack", 900},
        {"a_release", 2000}, {"lfo_rate", 0.2f}, {"lfo_cutoff", 4}, {"reverb_mix", 35}}});
    // The noise is the air here, and the high cutoff lets it through; lowering the cutoff would
    // dull it before it dulled the triangle, which has little energy that high.
    bank.push_back({"Airy Pad", "Pad", {{"amp_gain", -0.5f}, {"osc1_wave", 2}, {"osc2_semi", 12}, {"osc2_fine", 0},
        {"osc2_level", 30}, {"noise_level", 12}, {"filter_type", 1}, {"cutoff", 5000}, {"resonance", 10},
        {"a_attack", 1200}, {"a_release", 2500}, {"chorus_mix", 35}, {"reverb_mix", 50}, {"reverb_size", 80}}});
    // The filter envelope opens three octaves over three seconds: the sweep.
    bank.push_back({"Sweep Pad", "Pad", {{"amp_gain", -2.5f}, {"unison", 3}, {"unison_detune", 20}, {"osc2_fine", 10},
        {"osc2_level", 60}, {"cutoff", 400}, {"resonance", 35}, {"filter_env", 36}, {"f_attack", 3000},
        {"f_decay", 4000}, {"f_sustain", 40}, {"f_release", 2000}, {"a_attack", 600}, {"a_release", 2000},
        {"reverb_mix", 30}}});
    // The largest unison setting among the pads and strings, at full width. The level is held by a
    // negative gain, since the stacked voices, the chorus and the reverb all add to it.
    bank.push_back({"Lush Pad", "Pad", {{"amp_gain", -1.5f}, {"unison", 5}, {"unison_detune", 22}, {"unison_width", 100},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 3000}, {"resonance", 10},
        {"a_attack", 700}, {"a_release", 2200}, {"chorus_mix", 40}, {"reverb_mix", 40}, {"reverb_size", 70}}});
    // One LFO cycle at 0.4 Hz takes 2.5 seconds, so the small pitch depth is heard as drifting
    // tuning rather than vibrato. Ten semitones open the filter from 1800 Hz to about 3200 Hz, and
    // half of them remain at f_sustain 50, about 2400 Hz.
    bank.push_back({"Analog Pad", "Pad", {{"amp_gain", -2.5f}, {"unison", 1}, {"unison_detune", 12}, {"osc2_fine", 9},
        {"osc2_level", 70}, {"cutoff", 1800}, {"resonance", 20}, {"filter_env", 10}, {"f_attack", 800},
        {"f_decay", 1500}, {"f_sustain", 50}, {"a_attack", 500}, {"a_release", 1500}, {"lfo_rate", 0.4f},
        {"lfo_pitch", 3}, {"chorus_mix", 25}}});
    // Two squares close in pitch carry more energy than saws of the same peak, hence the lowest
    // gain written in this function. The shared pulse width of 40 moves both off an even square,
    // which brings in the even harmonics.
    bank.push_back({"Soft Square Pad", "Pad", {{"amp_gain", -5.5f}, {"osc1_wave", 1}, {"osc2_wave", 1},
        {"osc2_fine", 10}, {"osc2_level", 50}, {"pulse_width", 40}, {"filter_type", 1}, {"cutoff", 1200},
        {"resonance", 10}, {"a_attack", 600}, {"a_release", 1800}, {"chorus_mix", 30}, {"reverb_mix", 30}}});
    // A band-pass around the vowel formant; it throws away most of the saw's
    // energy, hence the extra gain.
    bank.push_back({"Choir Pad", "Pad", {{"amp_gain", 4}, {"osc2_wave", 2}, {"osc2_semi", 12}, {"osc2_fine", 0},
        {"osc2_level", 40}, {"unison", 2}, {"unison_detune", 12}, {"noise_level", 4}, {"filter_type", 3},
        {"cutoff", 1100}, {"resonance", 40}, {"a_attack", 400}, {"a_release", 1500}, {"lfo_rate", 4.5f},
        {"lfo_pitch", 5}, {"chorus_mix", 40}, {"reverb_mix", 40}}});
    // The sine two octaves up is the shimmer, at four times the note's frequency. With feedback at
    // 50 each echo returns at about half the level of the one before, and the large reverb blurs
    // them into a tail.
    bank.push_back({"Shimmer Pad", "Pad", {{"osc1_wave", 2}, {"osc2_wave", 3}, {"osc2_semi", 24}, {"osc2_fine", 0},
        {"osc2_level", 30}, {"unison", 2}, {"unison_detune", 10}, {"unison_width", 100}, {"cutoff", 8000},
        {"resonance", 0}, {"a_attack", 1000}, {"a_release", 3000}, {"vel_amp", 30}, {"chorus_mix", 40},
        {"delay_mix", 25}, {"delay_time", 5}, {"delay_feedback", 50}, {"reverb_mix", 60},
        {"reverb_size", 90}}});
    // The filter needs ten seconds to settle, four up and six down, long after the level is full
    // at 1.5 seconds. It climbs from 900 Hz to about 2550 Hz (18 semitones) and comes to rest 5.4
    // semitones up, near 1230 Hz, with the LFO moving around that in cycles of 6.7 seconds.
    // f_release matches a_release, so the sound closes as it fades.
    bank.push_back({"Evolving Pad", "Pad", {{"amp_gain", -3.5f}, {"unison", 3}, {"unison_detune", 15}, {"osc2_wave", 1},
        {"osc2_semi", 7}, {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 900}, {"resonance", 30},
        {"filter_env", 18}, {"f_attack", 4000}, {"f_decay", 6000}, {"f_sustain", 30}, {"f_release", 3000},
        {"lfo_wave", 1}, {"lfo_rate", 0.15f}, {"lfo_cutoff", 10}, {"a_attack", 1500}, {"a_release", 3000},
        {"chorus_mix", 20}, {"reverb_mix", 45}, {"reverb_size", 80}}});
    // The highest delay feedback in this function: at 55 the fifth repeat is still at about 5
    // percent (0.55^5). With a release of 3.5 seconds and a large reverb, chords overlap for long,
    // so the gain is kept low.
    bank.push_back({"Space Pad", "Pad", {{"amp_gain", -5}, {"unison", 3}, {"unison_detune", 14}, {"unison_width", 100},
        {"osc1_wave", 2}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 4000},
        {"resonance", 15}, {"a_attack", 1000}, {"a_release", 3500}, {"delay_mix", 30}, {"delay_time", 6},
        {"delay_feedback", 55}, {"reverb_mix", 60}, {"reverb_size", 95}}});
    // The LFO at 4.5 Hz is fast enough to be heard as vibrato, unlike the slow drift of "Analog
    // Pad".
    bank.push_back({"Dream Pad", "Pad", {{"amp_gain", -3}, {"unison", 2}, {"unison_detune", 12}, {"osc1_wave", 2},
        {"osc2_wave", 3}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 3500},
        {"resonance", 10}, {"a_attack", 800}, {"a_release", 2500}, {"lfo_rate", 4.5f}, {"lfo_pitch", 5},
        {"chorus_mix", 50}, {"delay_mix", 20}, {"delay_time", 5}, {"delay_feedback", 40}, {"reverb_mix", 50},
        {"reverb_size", 85}}});
    // A slow LFO on the cutoff opens and closes the sound like a breath.
    bank.push_back({"Breathing Pad", "Pad", {{"amp_gain", -2}, {"unison", 2}, {"osc2_fine", 8}, {"osc2_level", 50},
        {"noise_level", 8}, {"cutoff", 1200}, {"resonance", 20}, {"lfo_rate", 0.25f}, {"lfo_cutoff", 14},
        {"a_attack", 700}, {"a_release", 2000}, {"reverb_mix", 35}}});
    // The shortest attack of the pads, so it can follow quicker chord changes.
    bank.push_back({"Bright Pad", "Pad", {{"amp_gain", -3}, {"unison", 3}, {"unison_detune", 18}, {"unison_width", 90},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50}, {"cutoff", 9000}, {"resonance", 5},
        {"a_attack", 350}, {"a_release", 1500}, {"chorus_mix", 30}, {"reverb_mix", 30}}});
    // A drone sits under a mix rather than on top: low and dark by design.
    bank.push_back({"Low Drone", "Pad", {{"amp_gain", -3}, {"osc2_semi", -12}, {"osc2_fine", 0}, {"osc2_level", 80},
        {"sub_level", 50}, {"unison", 1}, {"unison_detune", 10}, {"cutoff", 350}, {"resonance", 25},
        {"lfo_rate", 0.1f}, {"lfo_cutoff", 6}, {"a_attack", 2000}, {"a_release", 4000}, {"reverb_mix", 40},
        {"reverb_size", 80}}});

    // The category changes to "Strings" from here on. It is plain text repeated in each record, so
    // a different spelling would be a different category.
    bank.push_back({"Synth Strings", "Strings", {{"amp_gain", -3}, {"unison", 2}, {"unison_detune", 14},
        {"osc2_fine", 8}, {"osc2_level", 60}, {"filter_type", 1}, {"cutoff", 3500}, {"resonance", 5},
        {"a_attack", 250}, {"a_release", 900}, {"vel_amp", 30}, {"chorus_mix", 40}, {"reverb_mix", 20}}});
    // Many players spread across the stereo field: fully wide unison and a
    // deep chorus, against the narrower "Synth Strings".
    bank.push_back({"Ensemble Strings", "Strings", {{"amp_gain", -1.5f}, {"unison", 4}, {"unison_detune", 16},
        {"unison_width", 100}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50}, {"filter_type", 1},
        {"cutoff", 4500}, {"resonance", 5}, {"a_attack", 180}, {"a_release", 1100}, {"lfo_rate", 5},
        {"lfo_pitch", 3}, {"chorus_mix", 70}, {"chorus_depth", 80}, {"reverb_mix", 30}}});
    // One and a half seconds to full level: the slow bow.
    bank.push_back({"Slow Strings", "Strings", {{"amp_gain", -2}, {"unison", 2}, {"unison_detune", 12},
        {"osc2_fine", 7}, {"osc2_level", 60}, {"filter_type", 1}, {"cutoff", 3000}, {"resonance", 5},
        {"a_attack", 1500}, {"a_release", 2000}, {"vel_amp", 20}, {"chorus_mix", 35}, {"reverb_mix", 35}}});
    // With both sustains at 0 a held key does not prolong the note. The filter drops from about
    // 7070 Hz (18 semitones above 2500 Hz) in 120 ms, before the level is gone at 250 ms, which
    // gives the pluck its snap. So short a note has little loudness, hence the large gain.
    bank.push_back({"Pizzicato", "Strings", {{"amp_gain", 5}, {"osc2_fine", 6}, {"osc2_level", 40}, {"cutoff", 2500},
        {"resonance", 5}, {"filter_env", 18}, {"f_decay", 120}, {"f_sustain", 0}, {"a_attack", 1},
        {"a_decay", 250}, {"a_sustain", 0}, {"a_release", 150}, {"vel_amp", 60}, {"reverb_mix", 25}}});
    // A small group: unison 1 is only two voices with a slight detune, and no chorus mix is set,
    // unlike the larger string sounds.
    bank.push_back({"Chamber Strings", "Strings", {{"amp_gain", -4.5f}, {"unison", 1}, {"unison_detune", 10},
        {"osc2_fine", 5}, {"osc2_level", 50}, {"filter_type", 1}, {"cutoff", 2800}, {"resonance", 0},
        {"key_track", 70}, {"vel_cutoff", 8}, {"a_attack", 200}, {"a_release", 700}, {"vel_amp", 40},
        {"lfo_rate", 5.5f}, {"lfo_pitch", 5}, {"reverb_mix", 25}}});
    // The swell comes in two stages: the level is full after 700 ms while the filter climbs until
    // 1200 ms, from 2500 Hz to 5000 Hz, then eases back to about 3540 Hz at f_sustain 50.
    bank.push_back({"Cinematic Strings", "Strings", {{"amp_gain", -4.5f}, {"unison", 4}, {"unison_detune", 20},
        {"unison_width", 100}, {"osc2_semi", -12}, {"osc2_fine", 0}, {"osc2_level", 60}, {"cutoff", 2500},
        {"resonance", 10}, {"filter_env", 12}, {"f_attack", 1200}, {"f_decay", 2000}, {"f_sustain", 50},
        {"f_release", 2000}, {"a_attack", 700}, {"a_release", 2500}, {"reverb_mix", 50}, {"reverb_size", 85}}});
    // No unison is set; the width and movement come from a nearly full chorus mix and depth, so
    // reducing either would leave plain stacked octaves.
    bank.push_back({"String Machine", "Strings", {{"amp_gain", 2}, {"osc2_semi", 12}, {"osc2_fine", 0},
        {"osc2_level", 60}, {"filter_type", 1}, {"cutoff", 4000}, {"resonance", 0}, {"a_attack", 150},
        {"a_release", 800}, {"vel_amp", 20}, {"chorus_mix", 90}, {"chorus_rate", 0.8f}, {"chorus_depth", 90},
        {"reverb_mix", 20}}});
    // Close to "Ensemble Strings", but with the cutoff at 8000 Hz instead of 4500 Hz and the
    // shortest attack of the strings that sustain.
    bank.push_back({"Bright Strings", "Strings", {{"amp_gain", -2.5f}, {"unison", 3}, {"unison_detune", 15},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50}, {"filter_type", 1}, {"cutoff", 8000},
        {"resonance", 5}, {"a_attack", 120}, {"a_release", 800}, {"chorus_mix", 40}, {"reverb_mix", 20}}});
    // Bowed where "Pizzicato" is plucked: the attack is a little softer and no filter envelope
    // depth is set. Sustain 0 ends the note after its decay, however long the key is held.
    bank.push_back({"Staccato Strings", "Strings", {{"amp_gain", 4.5f}, {"unison", 2}, {"unison_detune", 12},
        {"osc2_fine", 6}, {"osc2_level", 50}, {"filter_type", 1}, {"cutoff", 3500}, {"resonance", 5},
        {"a_attack", 5}, {"a_decay", 220}, {"a_sustain", 0}, {"a_release", 120}, {"vel_amp", 50},
        {"reverb_mix", 20}}});
    // The octave above is exact and nearly as strong as the note, so the pair reads as two
    // sections in octaves; the sub adds weight underneath.
    bank.push_back({"Octave Strings", "Strings", {{"amp_gain", -3}, {"unison", 2}, {"unison_detune", 12},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 70}, {"sub_level", 25}, {"filter_type", 1},
        {"cutoff", 4000}, {"resonance", 5}, {"a_attack", 300}, {"a_release", 1200}, {"chorus_mix", 40},
        {"reverb_mix", 25}}});
}
// clang-format on
} // namespace factory_bank
