// The per-block conversion from plain parameter values to engine units.
#include "PluginProcessor.h"

#include "../synth/Units.h"

namespace
{
// Length in quarter-note beats for each delay time choice, in the order of `delayTimes` in
// ParameterLayout.cpp: "1/8T" is a third of a beat, "1/4D" one and a half. Both lists must change
// together.
constexpr float delayBeatsForChoice[] = {1.0f / 4.0f, 1.0f / 3.0f, 1.0f / 2.0f, 3.0f / 4.0f,
                                         2.0f / 3.0f, 1.0f,        3.0f / 2.0f, 2.0f};

// The cast drops the fraction and comes before the limit, so `raw` must be finite and fit an int.
int index(float raw, int maximum) noexcept
{
    return juce::jlimit(0, maximum, static_cast<int>(raw));
}
} // namespace

synth::VoiceParams VelmorSynthAudioProcessor::makeVoiceParams() const noexcept
{
    using namespace velmor::param;
    using synth::units::fromMilliseconds;
    using synth::units::fromPercent;

    synth::VoiceParams p;
    // The maximum passed to index() is the last position in the matching choice list: four waves
    // give 3. A list that grows needs its limit raised here too.
    p.osc1Wave = index(raw(osc1Wave), 3);
    p.osc1Semi = raw(osc1Semi);
    p.osc1Fine = raw(osc1Fine);
    p.osc1Level = fromPercent(raw(osc1Level));
    p.osc2Wave = index(raw(osc2Wave), 3);
    p.osc2Semi = raw(osc2Semi);
    p.osc2Fine = raw(osc2Fine);
    p.osc2Level = fromPercent(raw(osc2Level));
    p.pulseWidth = fromPercent(raw(pulseWidth));
    p.subLevel = fromPercent(raw(subLevel));
    p.noiseLevel = fromPercent(raw(noiseLevel));
    // Positions 0 to 7 stand for 1 to 8 voices.
    p.unisonVoices = index(raw(unison), 7) + 1;
    p.unisonDetune = raw(unisonDetune);
    p.unisonWidth = fromPercent(raw(unisonWidth));
    p.filterType = index(raw(filterType), 3);
    p.cutoff = raw(cutoff);
    p.resonance = fromPercent(raw(resonance));
    p.filterEnvAmount = raw(filterEnv);
    p.keyTrack = fromPercent(raw(keyTrack));
    p.velToCutoff = raw(velCutoff);
    p.filterAttack = fromMilliseconds(raw(fAttack));
    p.filterDecay = fromMilliseconds(raw(fDecay));
    p.filterSustain = fromPercent(raw(fSustain));
    p.filterRelease = fromMilliseconds(raw(fRelease));
    p.ampAttack = fromMilliseconds(raw(aAttack));
    p.ampDecay = fromMilliseconds(raw(aDecay));
    p.ampSustain = fromPercent(raw(aSustain));
    p.ampRelease = fromMilliseconds(raw(aRelease));
    p.velToAmp = fromPercent(raw(velAmp));
    p.lfoWave = index(raw(lfoWave), 4);
    p.lfoRate = raw(lfoRate);
    p.lfoToPitch = raw(lfoPitch);
    p.lfoToCutoff = raw(lfoCutoff);
    p.playMode = index(raw(playMode), 2);
    p.glideTime = fromMilliseconds(raw(glide));
    p.wheelVibrato = raw(wheelVibrato);
    p.chorusMix = fromPercent(raw(chorusMix));
    p.chorusRate = raw(chorusRate);
    p.chorusDepth = fromPercent(raw(chorusDepth));
    p.delayMix = fromPercent(raw(delayMix));
    p.delayTime = delayBeatsForChoice[index(raw(delayTime), 7)];
    p.delayFeedback = fromPercent(raw(delayFeedback));
    p.reverbMix = fromPercent(raw(reverbMix));
    p.reverbSize = fromPercent(raw(reverbSize));
    // Comes from the processor's own member and not from a parameter.
    p.tempo = hostTempo;
    p.ampGain = raw(ampGain);
    // Positions 0 to 4 become -2 to +2, so the default position 2 means no shift.
    p.octave = index(raw(octave), 4) - 2;
    p.pitchEnvAmount = raw(pitchEnv);
    p.pitchEnvTime = fromMilliseconds(raw(pitchEnvTime));
    p.bendRange = raw(bendRange);
    p.volume = raw(volume);

    // Filled by position: swapping two of these would still compile and silently exchange the
    // macros.
    const synth::units::MacroAmounts m{fromPercent(raw(easyBright)), fromPercent(raw(easyAttack)),
                                       fromPercent(raw(easyLength)), fromPercent(raw(easySpace))};
    // Has to stay last, as it works on the finished set; a field assigned afterwards would discard
    // what the macros did to it.
    synth::units::applyEasyMacros(p, m);
    return p;
}
