// "Pluck" and "Bell": no sustain, so every note dies away while held; bells
// ring longer and lean on sines with an inharmonic second oscillator.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addPluckAndBell(Bank& bank)
{
    // Records join the bank in the order written, so one inserted between two others shifts the
    // program position of those after it. Here f_decay 200 runs out well before a_decay 500: the
    // filter is back at its cutoff of 800 while the rest of the note still fades.
    bank.push_back({"Pluck", "Pluck", {{"amp_gain", 4.5f}, {"osc2_fine", 8}, {"osc2_level", 40}, {"cutoff", 800},
        {"resonance", 20}, {"filter_env", 36}, {"vel_cutoff", 10}, {"f_decay", 200}, {"f_sustain", 0},
        {"a_attack", 1}, {"a_decay", 500}, {"a_sustain", 0}, {"a_release", 250}, {"reverb_mix", 15}}});
    // 24 semitones are two octaves, 2^(24/12) = 4 times the pitch, and with osc2_fine 0 the
    // overtone stays in tune. No filter_env is listed, so the fade set here is that of the
    // amplitude envelope.
    bank.push_back({"Bell Pluck", "Pluck", {{"amp_gain", 0.5f}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 24},
        {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 9000}, {"resonance", 0}, {"a_attack", 1},
        {"a_decay", 900}, {"a_sustain", 0}, {"a_release", 600}, {"reverb_mix", 25}}});
    // The oscillators are those of Bell Pluck with a lower osc2_level. f_decay 60 against a_decay
    // 400 confines the bright part to the strike.
    bank.push_back({"Mallet", "Pluck", {{"amp_gain", 2}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 24},
        {"osc2_fine", 0}, {"osc2_level", 25}, {"cutoff", 3000}, {"resonance", 0}, {"filter_env", 24},
        {"f_decay", 60}, {"f_sustain", 0}, {"a_attack", 0}, {"a_decay", 400}, {"a_sustain", 0},
        {"a_release", 200}, {"vel_amp", 60}, {"reverb_mix", 15}}});
    // a_release 900 is close to a_decay 1200, so a released note rings on much as a held one does;
    // a shorter release would damp it.
    bank.push_back({"Harp Pluck", "Pluck", {{"amp_gain", 1}, {"osc1_wave", 2}, {"osc2_semi", 12}, {"osc2_fine", 0},
        {"osc2_level", 25}, {"cutoff", 2000}, {"resonance", 5}, {"filter_env", 24}, {"f_decay", 300},
        {"f_sustain", 0}, {"a_attack", 0}, {"a_decay", 1200}, {"a_sustain", 0}, {"a_release", 900},
        {"vel_amp", 50}, {"reverb_mix", 30}, {"reverb_size", 70}}});
    // The oscillators are an exact octave apart (osc2_fine 0), so the detuned movement comes from
    // unison_detune, spread by unison_width.
    bank.push_back({"Wide Pluck", "Pluck", {{"amp_gain", 4.5f}, {"unison", 3}, {"unison_detune", 18},
        {"unison_width", 100}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 900},
        {"resonance", 15}, {"filter_env", 36}, {"f_decay", 220}, {"f_sustain", 0}, {"a_attack", 0},
        {"a_decay", 450}, {"a_sustain", 0}, {"a_release", 300}, {"chorus_mix", 25}, {"reverb_mix", 25}}});
    // Two octaves and a little sharp: the tine's slightly out-of-tune overtone.
    bank.push_back({"Kalimba", "Pluck", {{"amp_gain", 1.5f}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 24},
        {"osc2_fine", 30}, {"osc2_level", 20}, {"cutoff", 5000}, {"resonance", 0}, {"filter_env", 24},
        {"f_decay", 40}, {"a_attack", 1}, {"a_decay", 600}, {"a_sustain", 0}, {"a_release", 400},
        {"vel_amp", 50}, {"reverb_mix", 20}}});
    // f_sustain 5 leaves the filter slightly above its cutoff after f_decay, while a_sustain 0
    // still takes the note to silence.
    bank.push_back({"Koto Pluck", "Pluck", {{"amp_gain", 2.5f}, {"osc2_wave", 1}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 30},
        {"pulse_width", 20}, {"cutoff", 1800}, {"resonance", 25}, {"filter_env", 30}, {"vel_cutoff", 12},
        {"f_decay", 150}, {"f_sustain", 5}, {"a_attack", 0}, {"a_decay", 700}, {"a_sustain", 0},
        {"a_release", 400}, {"reverb_mix", 20}}});
    // a_decay 1500 with a_release 300 lets a held note ring and damps it soon after the key is let
    // go. Velocity acts twice, through vel_cutoff on brightness and vel_amp on loudness.
    bank.push_back({"Guitar Pluck", "Pluck", {{"amp_gain", 1}, {"osc2_wave", 1}, {"osc2_fine", 4}, {"osc2_level", 35},
        {"pulse_width", 30}, {"cutoff", 1500}, {"resonance", 10}, {"filter_env", 28}, {"vel_cutoff", 14},
        {"f_decay", 350}, {"f_sustain", 10}, {"a_attack", 0}, {"a_decay", 1500}, {"a_sustain", 0},
        {"a_release", 300}, {"vel_amp", 60}, {"reverb_mix", 15}}});
    // delay_time 3 is the dotted eighth that Echo Pluck uses too, but at delay_mix 15 and
    // delay_feedback 30, against 35 and 55 there, the repeats stay behind the note.
    bank.push_back({"Future Pluck", "Pluck", {{"amp_gain", 2}, {"unison", 2}, {"unison_detune", 25},
        {"unison_width", 80}, {"osc2_wave", 1}, {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 50},
        {"cutoff", 1200}, {"resonance", 30}, {"filter_env", 40}, {"f_decay", 180}, {"f_sustain", 0},
        {"a_attack", 0}, {"a_decay", 350}, {"a_sustain", 0}, {"a_release", 250}, {"delay_mix", 15},
        {"delay_time", 3}, {"delay_feedback", 30}, {"reverb_mix", 25}}});
    // Dotted-eighth repeats with long feedback: the echo is the sound.
    bank.push_back({"Echo Pluck", "Pluck", {{"amp_gain", 5}, {"osc2_fine", 7}, {"osc2_level", 40}, {"cutoff", 1000},
        {"resonance", 20}, {"filter_env", 30}, {"f_decay", 180}, {"f_sustain", 0}, {"a_attack", 0},
        {"a_decay", 400}, {"a_sustain", 0}, {"a_release", 300}, {"delay_mix", 35}, {"delay_time", 3},
        {"delay_feedback", 55}, {"reverb_mix", 20}}});
    // No osc2, delay or reverb value is listed, and a_decay 90 with a_release 60 ends the note
    // almost at once.
    bank.push_back({"Short Blip", "Pluck", {{"amp_gain", 3}, {"osc1_wave", 1}, {"cutoff", 3000}, {"resonance", 20},
        {"filter_env", 24}, {"f_decay", 40}, {"a_attack", 0}, {"a_decay", 90}, {"a_sustain", 0},
        {"a_release", 60}, {"vel_amp", 40}}});
    // a_decay 1400 and a_release 900 let successive notes overlap, so their levels add up; allow
    // for that before raising the amp_gain of -1.5.
    bank.push_back({"Music Box", "Pluck", {{"amp_gain", -1.5f}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 24},
        {"osc2_fine", 0}, {"osc2_level", 30}, {"cutoff", 8000}, {"resonance", 0}, {"a_attack", 1},
        {"a_decay", 1400}, {"a_sustain", 0}, {"a_release", 900}, {"vel_amp", 40}, {"reverb_mix", 30},
        {"reverb_size", 60}}});
    // An octave plus a quarter tone on top gives the pan's metallic ring.
    bank.push_back({"Steel Drum", "Pluck", {{"amp_gain", 1}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 12},
        {"osc2_fine", 40}, {"osc2_level", 40}, {"cutoff", 3500}, {"resonance", 15}, {"filter_env", 20},
        {"f_decay", 100}, {"a_attack", 1}, {"a_decay", 700}, {"a_sustain", 0}, {"a_release", 400},
        {"vel_amp", 50}, {"reverb_mix", 20}}});
    // The filter closes in half the time of the amplitude, f_decay 100 to a_decay 200, so even
    // this short note darkens as it dies.
    bank.push_back({"Square Pizz", "Pluck", {{"amp_gain", 0.5f}, {"osc1_wave", 1}, {"pulse_width", 40}, {"cutoff", 1500},
        {"resonance", 15}, {"filter_env", 24}, {"f_decay", 100}, {"f_sustain", 0}, {"a_attack", 0},
        {"a_decay", 200}, {"a_sustain", 0}, {"a_release", 120}, {"vel_amp", 60}, {"reverb_mix", 15}}});
    // 19 semitones are an octave and a fifth: 2^(19/12) is about 2.997, so osc2 sits almost
    // exactly on the third harmonic and blends in.
    bank.push_back({"Glass Pluck", "Pluck", {{"amp_gain", 3}, {"osc1_wave", 2}, {"osc2_wave", 3}, {"osc2_semi", 19},
        {"osc2_fine", 0}, {"osc2_level", 30}, {"cutoff", 6000}, {"resonance", 30}, {"filter_env", 24},
        {"f_decay", 300}, {"a_attack", 1}, {"a_decay", 800}, {"a_sustain", 0}, {"a_release", 600},
        {"chorus_mix", 25}, {"reverb_mix", 35}}});
    // osc2_semi -12 halves the pitch of osc2. With cutoff 300, filter_env 24 supplies the
    // brightness of the attack; f_sustain 0 then returns the filter to 300 and leaves mostly low
    // partials.
    bank.push_back({"Dark Pluck", "Pluck", {{"amp_gain", 4.5f}, {"osc2_semi", -12}, {"osc2_fine", 10},
        {"osc2_level", 50}, {"cutoff", 300}, {"resonance", 25}, {"filter_env", 24}, {"f_decay", 250},
        {"f_sustain", 0}, {"a_attack", 1}, {"a_decay", 600}, {"a_sustain", 0}, {"a_release", 300},
        {"reverb_mix", 20}}});

    // The same 19 semitones as Glass Pluck, but osc2_fine 30 pulls the overtone sharp of the third
    // harmonic, so the two no longer fuse. With a_decay 9000 and a_release 6000, struck notes pile
    // up for a long time.
    bank.push_back({"Tubular Bell", "Bell", {{"amp_gain", -7}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 19},
        {"osc2_fine", 30}, {"osc2_level", 45}, {"cutoff", 8000}, {"resonance", 0}, {"a_attack", 1},
        {"a_decay", 9000}, {"a_sustain", 0}, {"a_release", 6000}, {"vel_amp", 50}, {"reverb_mix", 35},
        {"reverb_size", 75}}});
    bank.push_back({"Crystal Bell", "Bell", {{"amp_gain", -1}, {"osc1_wave", 2}, {"osc2_wave", 3}, {"osc2_semi", 24},
        {"osc2_fine", 12}, {"osc2_level", 50}, {"cutoff", 12000}, {"resonance", 0}, {"a_attack", 1},
        {"a_decay", 1800}, {"a_sustain", 0}, {"a_release", 1500}, {"chorus_mix", 30}, {"delay_mix", 15},
        {"delay_time", 5}, {"delay_feedback", 35}, {"reverb_mix", 40}}});
    // 15 semitones give a ratio of 2^(15/12), about 2.38, which falls between the second and third
    // harmonics, so the tone is inharmonic even with osc2_fine 0.
    bank.push_back({"Dark Bell", "Bell", {{"amp_gain", -3.5f}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 15},
        {"osc2_fine", 0}, {"osc2_level", 35}, {"sub_level", 20}, {"cutoff", 2000}, {"resonance", 10},
        {"a_attack", 3}, {"a_decay", 2500}, {"a_sustain", 0}, {"a_release", 2000}, {"reverb_mix", 40},
        {"reverb_size", 80}}});
    // A bell strike that leaves a quiet tone held under it (sustain 25 %).
    bank.push_back({"Bell Pad", "Bell", {{"amp_gain", -4.5f}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 24},
        {"osc2_fine", 8}, {"osc2_level", 40}, {"unison", 1}, {"unison_detune", 10}, {"unison_width", 100},
        {"cutoff", 7000}, {"resonance", 0}, {"a_attack", 1}, {"a_decay", 3500}, {"a_sustain", 25},
        {"a_release", 3000}, {"chorus_mix", 35}, {"reverb_mix", 50}, {"reverb_size", 85}}});
}
// clang-format on
} // namespace factory_bank
