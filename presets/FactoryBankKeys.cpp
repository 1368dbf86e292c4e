// "Keys": pianos and mallets fade while held (sustain well below 30 %);
// organs hold at full level with no velocity response, as the real ones do.
#include "FactoryBankParts.h"

namespace factory_bank
{
// clang-format off
void addKeys(Bank& bank)
{
    // Two sines an octave apart leave the filter little to remove. At osc2_fine 3 the octave is
    // not exact, so the summed wave slowly changes shape while it rings. No f_sustain is given, so
    // the filter envelope settles at that parameter's default. Records are appended in order, so
    // one inserted here moves all the later ones back a place in the bank.
    bank.push_back({"Soft EP", "Keys", {{"amp_gain", 0.5f}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 12},
        {"osc2_fine", 3}, {"osc2_level", 25}, {"cutoff", 3000}, {"resonance", 0}, {"key_track", 60},
        {"filter_env", 6}, {"f_decay", 400}, {"a_attack", 2}, {"a_decay", 1800}, {"a_sustain", 15},
        {"a_release", 400}, {"vel_amp", 60}, {"chorus_mix", 30}}});
    // Harmonics are added rather than filtered: sines at the note and its octave, plus the sub.
    // Full sustain is written out here, while the other three organs leave a_sustain out and hold
    // at its default, so a new default would change them and not this one.
    bank.push_back({"Organ", "Keys", {{"osc1_wave", 3}, {"osc1_level", 80}, {"osc2_wave", 3}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 50}, {"sub_level", 40}, {"cutoff", 12000}, {"resonance", 0},
        {"key_track", 0}, {"a_attack", 5}, {"a_sustain", 100}, {"a_release", 60}, {"vel_amp", 0},
        {"lfo_rate", 6.5f}, {"lfo_pitch", 6}, {"chorus_mix", 40}}});
    // The pluck decays to a quarter and holds while the key is down: the
    // chord's strike stays off the clipper and the held note at the bank's level.
    bank.push_back({"Clav", "Keys", {{"amp_gain", -0.5f}, {"osc1_wave", 1}, {"pulse_width", 25}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 30}, {"filter_type", 1}, {"cutoff", 1800}, {"resonance", 30},
        {"filter_env", 24}, {"vel_cutoff", 18}, {"f_decay", 150}, {"f_sustain", 20}, {"a_attack", 0},
        {"a_decay", 900}, {"a_sustain", 25}, {"a_release", 60}, {"vel_amp", 60}}});
    // Twelve semitones of filter envelope are one octave: the strike opens the 1500 Hz cutoff to
    // about 3000 Hz, before velocity and key tracking come in.
    bank.push_back({"Soft Keys", "Keys", {{"amp_gain", 1.5f}, {"osc1_wave", 2}, {"osc2_fine", 5}, {"osc2_level", 20},
        {"cutoff", 1500}, {"resonance", 0}, {"filter_env", 12}, {"vel_cutoff", 8}, {"f_decay", 500},
        {"a_attack", 3}, {"a_decay", 2000}, {"a_sustain", 10}, {"a_release", 500}, {"vel_amp", 60},
        {"reverb_mix", 20}}});
    // Twenty-four semitones put the triangle at four times the note's frequency, a bell-like
    // partial over the sine. The filter decays in 200 ms against 1500 ms for the level, so the
    // brightness belongs to the strike.
    bank.push_back({"Bright EP", "Keys", {{"amp_gain", 0.5f}, {"osc1_wave", 3}, {"osc2_wave", 2}, {"osc2_semi", 24},
        {"osc2_fine", 0}, {"osc2_level", 35}, {"cutoff", 6000}, {"resonance", 5}, {"filter_env", 12},
        {"vel_cutoff", 10}, {"f_decay", 200}, {"a_attack", 1}, {"a_decay", 1500}, {"a_sustain", 15},
        {"a_release", 350}, {"vel_amp", 60}, {"chorus_mix", 25}}});
    // The pulse width acts on osc2 alone here, because osc1 is a triangle. The LFO moves the
    // cutoff 5.5 times a second, a tremble in brightness.
    bank.push_back({"Wurly", "Keys", {{"amp_gain", 2.5f}, {"osc1_wave", 2}, {"osc2_wave", 1}, {"osc2_fine", 0},
        {"osc2_level", 20}, {"pulse_width", 40}, {"cutoff", 2200}, {"resonance", 10}, {"filter_env", 12},
        {"vel_cutoff", 12}, {"f_decay", 300}, {"a_attack", 1}, {"a_decay", 1200}, {"a_sustain", 20},
        {"a_release", 250}, {"vel_amp", 60}, {"lfo_rate", 5.5f}, {"lfo_cutoff", 3}}});
    // Fast chorus stands in for a rotating speaker.
    bank.push_back({"Rock Organ", "Keys", {{"amp_gain", -5}, {"osc1_wave", 3}, {"osc2_wave", 1}, {"osc2_semi", 12},
        {"osc2_fine", 0}, {"osc2_level", 35}, {"sub_level", 50}, {"cutoff", 5000}, {"resonance", 10},
        {"key_track", 0}, {"a_attack", 3}, {"a_release", 80}, {"vel_amp", 0}, {"lfo_rate", 6.5f},
        {"lfo_pitch", 5}, {"chorus_mix", 50}, {"chorus_rate", 5}, {"chorus_depth", 40}}});
    // Nineteen semitones are an octave and a fifth, 2^(19/12) = 2.997 times the note, so osc2
    // supplies the third harmonic. With osc2_fine off 0 it would fuse less well with the note.
    bank.push_back({"Jazz Organ", "Keys", {{"amp_gain", -5.5f}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 19},
        {"osc2_fine", 0}, {"osc2_level", 40}, {"sub_level", 60}, {"cutoff", 8000}, {"resonance", 0},
        {"key_track", 0}, {"a_attack", 3}, {"a_release", 50}, {"vel_amp", 0}, {"chorus_mix", 40},
        {"chorus_rate", 0.8f}, {"reverb_mix", 15}}});
    // The lowest gain written among the keys: notes hold without fading, and the 900 ms release
    // lets one chord overlap the next, so levels add up.
    bank.push_back({"Church Organ", "Keys", {{"amp_gain", -6.5f}, {"osc1_wave", 2}, {"osc2_semi", 12}, {"osc2_fine", 0},
        {"osc2_level", 35}, {"sub_level", 60}, {"cutoff", 4000}, {"resonance", 0}, {"key_track", 30},
        {"a_attack", 60}, {"a_release", 900}, {"vel_amp", 0}, {"reverb_mix", 55}, {"reverb_size", 95}}});
    // Thirty semitones lift the 1200 Hz cutoff to about 6800 Hz at the strike (1200 x 2^2.5). At
    // f_sustain 10 only three of them remain, about 1430 Hz, so a held note turns dark as well as
    // quiet.
    bank.push_back({"Synth Piano", "Keys", {{"amp_gain", 0}, {"osc2_wave", 2}, {"osc2_fine", 4}, {"osc2_level", 50},
        {"cutoff", 1200}, {"resonance", 5}, {"key_track", 70}, {"filter_env", 30}, {"vel_cutoff", 14},
        {"f_decay", 600}, {"f_sustain", 10}, {"a_attack", 1}, {"a_decay", 2500}, {"a_sustain", 5},
        {"a_release", 400}, {"vel_amp", 70}, {"reverb_mix", 20}}});
    // Narrow pulse plus the octave: the plucked-quill buzz, with little velocity
    // response, as on the real instrument.
    bank.push_back({"Harpsichord", "Keys", {{"amp_gain", -3}, {"osc1_wave", 1}, {"pulse_width", 15},
        {"osc2_semi", 12}, {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 4000}, {"resonance", 10},
        {"filter_env", 18}, {"f_decay", 250}, {"a_attack", 0}, {"a_decay", 1200}, {"a_sustain", 0},
        {"a_release", 200}, {"vel_amp", 20}, {"reverb_mix", 20}}});
    // Sustain is 0, so a held note dies with its decay; the release shapes only keys let go before
    // that.
    bank.push_back({"Celesta", "Keys", {{"amp_gain", -0.5f}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 24},
        {"osc2_fine", 0}, {"osc2_level", 40}, {"cutoff", 9000}, {"resonance", 0}, {"a_attack", 1},
        {"a_decay", 900}, {"a_sustain", 0}, {"a_release", 700}, {"vel_amp", 50}, {"reverb_mix", 30}}});
    // The same two-octave partial as "Celesta" at half its level, with a much longer decay and
    // release for the ringing bars.
    bank.push_back({"Vibes", "Keys", {{"amp_gain", 0}, {"osc1_wave", 3}, {"osc2_wave", 3}, {"osc2_semi", 24},
        {"osc2_fine", 5}, {"osc2_level", 20}, {"cutoff", 6000}, {"resonance", 0}, {"a_attack", 1},
        {"a_decay", 2200}, {"a_sustain", 10}, {"a_release", 1200}, {"vel_amp", 50}, {"chorus_mix", 20},
        {"reverb_mix", 25}}});
    // The unison value is a choice's index, not a count: 1 selects two voices. The filter falls
    // from two octaves up, 6000 Hz, to 4.8 semitones at f_sustain 20, about 1980 Hz.
    bank.push_back({"Polysynth Keys", "Keys", {{"amp_gain", 2}, {"unison", 1}, {"unison_detune", 12},
        {"osc2_wave", 1}, {"osc2_fine", 6}, {"osc2_level", 50}, {"cutoff", 1500}, {"resonance", 20},
        {"filter_env", 24}, {"f_decay", 400}, {"f_sustain", 20}, {"a_attack", 2}, {"a_decay", 900},
        {"a_sustain", 25}, {"a_release", 400}, {"chorus_mix", 30}}});
}
// clang-format on
} // namespace factory_bank
