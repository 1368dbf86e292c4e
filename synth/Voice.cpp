#include "Voice.h"

#include "OscillatorBank.h"
#include "SynthEngine.h"

#include <algorithm>
#include <cmath>

namespace synth
{
namespace
{
constexpr double twoPi = 6.283185307179586;

// Frequency of a MIDI-scale pitch as a phase increment, kept in 0..maxIncrement.
// A non-finite pitch yields a silent, frozen oscillator instead of a runaway phase.
double incrementFor(double semitones, double inverseSampleRate) noexcept
{
    const double inc = 440.0 * std::exp2((semitones - 69.0) * (1.0 / 12.0)) * inverseSampleRate;
    return inc > 0.0 ? std::min(inc, Voice::maxIncrement) : 0.0;
}

double clampPitchEnvTime(float seconds) noexcept
{
    const double t = seconds / 3.0;
    return t > 0.001 ? t : 0.001;
}
} // namespace

Voice::Voice(SynthEngine& owner) noexcept : engine(owner) {}

void Voice::loadEnvelopes() noexcept
{
    const auto& p = engine.parameters();
    ampEnv.load(p.ampAttack, p.ampDecay, p.ampSustain, p.ampRelease);
    filterEnv.load(p.filterAttack, p.filterDecay, p.filterSustain, p.filterRelease);
}

void Voice::startNote(int midiNoteNumber, float newVelocity, juce::SynthesiserSound*, int wheel)
{
    const bool wasSounding = fadeSamples > 0 || !ampEnv.isIdle();
    fadeSamples = 0;
    fadeLength = std::max(1, static_cast<int>(std::lround(getSampleRate() * 0.003)));

    if (!wasSounding)
    {
        // A voice started from silence gets fresh random phases; a stolen or
        // fading one keeps its phases, filter memory and envelope levels.
        for (int j = 0; j < maxUnison; ++j)
        {
            phase1[j] = random.nextDouble();
            phase2[j] = random.nextDouble();
        }
        subPhase = 0.0;
        voiceFilter.reset();
        ampEnv.reset();
        filterEnv.reset();
        filterEnvOutput = 0.0f;
    }

    noteSerial = engine.nextNoteSerial();
    velocity = newVelocity;
    note = midiNoteNumber;
    pitchWheelMoved(wheel);
    pitchEnvLevel = 1.0;
    glideTimeConstant = 0.0;
    samplesSinceControl = 0;
    ampEnv.setSampleRate(getSampleRate());
    filterEnv.setSampleRate(getSampleRate());
    currentPitch = targetPitch = midiNoteNumber;
    loadEnvelopes();
    ampEnv.noteOn();
    filterEnv.noteOn();
    controlCountdown = 0;
}

void Voice::changeNote(int midiNoteNumber, float newVelocity, bool retrigger, bool glide) noexcept
{
    note = midiNoteNumber;
    targetPitch = midiNoteNumber;
    const float glideTime = engine.parameters().glideTime;
    if (glide && glideTime > 0.0005f)
        glideTimeConstant = glideTime / 3.0; // three time constants cover ~95 % of the interval
    else
    {
        currentPitch = midiNoteNumber;
        glideTimeConstant = 0.0;
    }
    if (retrigger)
    {
        velocity = newVelocity;
        pitchEnvLevel = 1.0;
        loadEnvelopes();
        ampEnv.noteOn();
        filterEnv.noteOn();
    }
    noteSerial = engine.nextNoteSerial();
}

void Voice::releaseEnvelopes() noexcept
{
    ampEnv.release();
    filterEnv.release();
}

void Voice::stopNote(float, bool allowTailOff)
{
    if (allowTailOff)
    {
        releaseEnvelopes();
        return;
    }
    // The voice is free at once; the render still plays a short fade so the
    // cut does not click.
    fadeSamples = ampEnv.isIdle() ? 0 : fadeLength;
    clearCurrentNote();
}

void Voice::pitchWheelMoved(int value)
{
    bend = juce::jlimit(-1.0f, 1.0f, static_cast<float>(value - 8192) / 8192.0f);
}

void Voice::prepareRender() noexcept
{
    const auto& p = engine.parameters();
    loadEnvelopes();

    unison = p.unisonVoices >= 1 ? std::min(p.unisonVoices, maxUnison) : 1;
    norm = 1.0f / std::sqrt(static_cast<float>(unison));
    pulseWidth = p.pulseWidth >= 0.05f ? std::min(p.pulseWidth, 0.95f) : 0.05f;
    vibratoDepth = engine.getModWheel() * p.wheelVibrato + p.lfoToPitch;
    osc2On = p.osc2Level > 0.0001f;

    for (int j = 0; j < maxUnison; ++j)
    {
        float pan = 0.0f;
        detune[j] = 0.0f;
        if (unison >= 2 && j < unison)
        {
            const float pos = 2.0f * static_cast<float>(j) / static_cast<float>(unison - 1) - 1.0f;
            detune[j] = p.unisonDetune * pos;
            pan = juce::jlimit(-1.0f, 1.0f, p.unisonWidth * pos);
        }
        // Constant-power pan; lanes beyond the unison count stay silent.
        const bool used = j < unison;
        gainL[j] = used ? std::sqrt((1.0 - pan) * 0.5) : 0.0;
        gainR[j] = used ? std::sqrt((1.0 + pan) * 0.5) : 0.0;
    }
    controlCountdown = 0;
    velocityGain = p.ampGain > -100.0f
                       ? (1.0f - (1.0f - velocity) * p.velToAmp) * std::pow(10.0f, p.ampGain / 20.0f)
                       : 0.0f;
}

void Voice::controlTick(int sampleIndex) noexcept
{
    const auto& p = engine.parameters();
    const double sr = getSampleRate();
    const double elapsed = std::max(1, samplesSinceControl);
    samplesSinceControl = 0;

    if (glideTimeConstant > 0.0)
    {
        currentPitch =
            targetPitch + (currentPitch - targetPitch) * std::exp(-elapsed / (glideTimeConstant * sr));
        if (!(std::abs(currentPitch - targetPitch) >= 0.0001))
        {
            currentPitch = targetPitch;
            glideTimeConstant = 0.0;
        }
    }
    if (pitchEnvLevel > 0.00001)
        pitchEnvLevel *= std::exp(-elapsed / (clampPitchEnvTime(p.pitchEnvTime) * sr));
    else
        pitchEnvLevel = 0.0;

    const float lfo = engine.lfoValueAt(sampleIndex);
    const double keyPitch = p.octave * 12.0 + currentPitch;
    const double pitch = bend * p.bendRange + p.pitchEnvAmount * pitchEnvLevel + keyPitch +
                         static_cast<double>(lfo) * vibratoDepth * 0.01;
    const double invSr = 1.0 / sr;

    for (int j = 0; j < maxUnison; ++j)
    {
        if (j < unison)
        {
            inc1[j] = incrementFor((detune[j] + p.osc1Fine) * 0.01 + p.osc1Semi + pitch, invSr);
            inc2[j] = incrementFor((detune[j] + p.osc2Fine) * 0.01 + p.osc2Semi + pitch, invSr);
        }
        else
            inc1[j] = inc2[j] = 0.0;
        invInc1[j] = inc1[j] > 0.0 ? 1.0 / inc1[j] : 0.0;
        invInc2[j] = inc2[j] > 0.0 ? 1.0 / inc2[j] : 0.0;
    }
    subInc = incrementFor(p.osc1Semi + pitch - 12.0 + p.osc1Fine * 0.01, invSr);

    const double semitones = (keyPitch - 60.0) * p.keyTrack + filterEnvOutput * p.filterEnvAmount +
                             lfo * p.lfoToCutoff + p.velToCutoff * velocity;
    float f = static_cast<float>(p.cutoff * std::exp2(semitones / 12.0));
    const float ceiling = static_cast<float>(0.45 * sr);
    // Written so that a non-finite sum lands on the floor.
    f = f >= 20.0f ? std::min(f, ceiling) : 20.0f;
    currentCutoff = f;
    voiceFilter.updateCoefficients(f, p.resonance, sr);
}

bool Voice::renderChunk(juce::AudioBuffer<float>& buffer, int start, int len) noexcept
{
    const auto& p = engine.parameters();
    alignas(32) double left[controlInterval] = {};
    alignas(32) double right[controlInterval] = {};

    const double pw = pulseWidth;
    osc::renderWave(p.osc1Wave, {phase1, inc1, invInc1, gainL, gainR}, p.osc1Level, pw, left, right, len);
    if (osc2On)
        osc::renderWave(p.osc2Wave, {phase2, inc2, invInc2, gainL, gainR}, p.osc2Level, pw, left, right, len);

    const bool fading = !isVoiceActive();
    const bool subOn = p.subLevel > 0.0001f;
    const bool noiseOn = p.noiseLevel > 0.0001f;
    const int filterType = p.filterType;
    const bool stereo = buffer.getNumChannels() >= 2;
    float* out0 = buffer.getWritePointer(0);
    float* out1 = stereo ? buffer.getWritePointer(1) : nullptr;
    bool alive = true;

    int s = 0;
    for (; s < len; ++s)
    {
        ++samplesSinceControl;
        filterEnvOutput = filterEnv.next();
        const float amp = ampEnv.next();

        float l = static_cast<float>(left[s]) * norm;
        float r = static_cast<float>(right[s]) * norm;
        if (subOn || noiseOn)
        {
            float m = 0.0f;
            if (subOn)
            {
                m = static_cast<float>(std::sin(twoPi * subPhase)) * p.subLevel;
                subPhase += subInc;
                subPhase -= subPhase >= 1.0 ? 1.0 : 0.0;
            }
            if (noiseOn)
                m += (2.0f * std::min(0.9999999f, random.nextFloat()) - 1.0f) * 2.0f * p.noiseLevel;
            m *= 0.7071f;
            l += m;
            r += m;
        }

        float fade = 1.0f;
        if (fading)
        {
            fade = static_cast<float>(fadeSamples) / static_cast<float>(fadeLength);
            --fadeSamples;
        }
        const float gain = amp * velocityGain * 0.5f * fade;
        const float yl = voiceFilter.process(0, l, filterType) * gain;
        const float yr = voiceFilter.process(1, r, filterType) * gain;
        if (stereo)
        {
            out0[start + s] += yl;
            out1[start + s] += yr;
        }
        else
            out0[start + s] += 0.5f * (yl + yr);

        if (fading && fadeSamples <= 0)
        {
            ampEnv.reset();
            filterEnv.reset();
            alive = false;
            break;
        }
        if (!fading && ampEnv.isIdle())
        {
            clearCurrentNote();
            alive = false;
            break;
        }
    }
    voiceFilter.resetIfNotFinite();
    return alive;
}

void Voice::renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    const bool fading = !isVoiceActive() && fadeSamples >= 1;
    if ((!isVoiceActive() && !fading) || buffer.getNumChannels() < 1)
        return;
    prepareRender();

    const int end = startSample + numSamples;
    for (int i = startSample; i < end;)
    {
        if (--controlCountdown <= 0)
        {
            controlTick(i);
            controlCountdown = controlInterval;
        }
        const int len = std::min(controlCountdown, end - i);
        controlCountdown -= len - 1;
        if (!renderChunk(buffer, i, len))
            return;
        i += len;
    }
}
} // namespace synth
