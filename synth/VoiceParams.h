#pragma once

// The per-block, engine-ready copy of every parameter: plain values in engine
// units (seconds, fractions, semitones, Hz). The voices, allocator and effects
// read only this record, never the parameters themselves.
namespace synth
{
struct VoiceParams
{
    int osc1Wave = 0;
    float osc1Semi = 0.0f;
    float osc1Fine = 0.0f;
    float osc1Level = 1.0f;
    int osc2Wave = 0;
    float osc2Semi = 0.0f;
    float osc2Fine = 7.0f;
    float osc2Level = 0.0f;
    float pulseWidth = 0.5f;
    float subLevel = 0.0f;
    float noiseLevel = 0.0f;
    int unisonVoices = 1;
    float unisonDetune = 20.0f;
    float unisonWidth = 0.7f;
    int filterType = 0;
    float cutoff = 8000.0f;
    float resonance = 0.1f;
    float filterEnvAmount = 0.0f;
    float keyTrack = 0.5f;
    float velToCutoff = 0.0f;
    float filterAttack = 0.005f;
    float filterDecay = 0.3f;
    float filterSustain = 0.0f;
    float filterRelease = 0.3f;
    float ampAttack = 0.005f;
    float ampDecay = 0.3f;
    float ampSustain = 1.0f;
    float ampRelease = 0.3f;
    float velToAmp = 0.7f;
    int lfoWave = 0;
    float lfoRate = 5.0f;
    float lfoToPitch = 0.0f;
    float lfoToCutoff = 0.0f;
    int playMode = 0; // 0 Poly, 1 Mono, 2 Legato
    float glideTime = 0.0f;
    float wheelVibrato = 25.0f;
    float chorusMix = 0.0f;
    float chorusRate = 0.6f;
    float chorusDepth = 0.5f;
    float delayMix = 0.0f;
    float delayTime = 0.5f; // quarter-note beats
    float delayFeedback = 0.35f;
    float reverbMix = 0.0f;
    float reverbSize = 0.5f;
    double tempo = 120.0;
    float ampGain = 0.0f; // dB
    int octave = 0;
    float pitchEnvAmount = 0.0f;
    float pitchEnvTime = 0.1f;
    float bendRange = 2.0f;
    float volume = -6.0f; // dB
};

enum PlayMode : int
{
    playModePoly = 0,
    playModeMono = 1,
    playModeLegato = 2
};
} // namespace synth
