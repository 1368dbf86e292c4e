#include "Voice.h"

#include "CpuFeatures.h"
#include "FastMath.h"
#include "FilterLanes.h"
#include "OscillatorBank.h"
#include "SynthEngine.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace synth
{
namespace
{
constexpr double log2e = 1.4426950408889634;

// Keeps a phase increment in 0..maxIncrement. A non-finite pitch yields a
// silent, frozen oscillator instead of a runaway phase.
double clampIncrement(double inc) noexcept
{
    return inc > 0.0 ? std::min(inc, Voice::maxIncrement) : 0.0;
}

double semitoneRatio(double semitones) noexcept
{
    return std::exp2(semitones * (1.0 / 12.0));
}

struct OscillatorJob
{
    int wave1, wave2; // wave2 is osc::off when oscillator 2 is silent
    int unison;
    float pulseWidth;
    osc::Bank bank1, bank2;
};

constexpr int off = -1;

#define VELMOR_OSC_BODY                                                                                      \
    osc::renderBank(job.wave1, job.bank1, job.unison, job.pulseWidth, left, right, len);                     \
    if (job.wave2 != off)                                                                                    \
        osc::renderBank(job.wave2, job.bank2, job.unison, job.pulseWidth, left, right, len);

void renderOscillatorsGeneric(const OscillatorJob& job, float* left, float* right, int len) noexcept
{
    VELMOR_OSC_BODY
}

void renderSubGeneric(double& phase, double inc, float level, float* out, int len) noexcept
{
    osc::renderSine(phase, inc, level, out, len);
}

// The voice filter over one chunk: one channel for both (linked) or two.
// Packing the filter states into vectors would put shuffles into the
// recursion, so the per-sample chain stays scalar.
#if defined(__GNUC__) && !defined(__clang__)
#define VELMOR_SCALAR_CHAIN __attribute__((optimize("no-tree-slp-vectorize")))
#else
#define VELMOR_SCALAR_CHAIN
#endif

VELMOR_SCALAR_CHAIN
void filterChunkGeneric(VoiceFilter& f, bool linked, float* left, float* right, int n, int type) noexcept
{
    if (linked)
        f.processLinked(left, right, n, type);
    else
        f.processStereo(left, right, n, type);
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The filter's recursion is a chain of dependent multiply-adds: fused, each
// link takes one instruction's latency instead of two.
__attribute__((target("avx2,fma"))) VELMOR_SCALAR_CHAIN void
filterChunkFma(VoiceFilter& f, bool linked, float* left, float* right, int n, int type) noexcept
{
    if (linked)
        f.processLinked(left, right, n, type);
    else
        f.processStereo(left, right, n, type);
}

// The same kernel with 256-bit registers and fused multiply-add.
__attribute__((target("avx2,fma"))) void renderOscillatorsAvx2(const OscillatorJob& job, float* left,
                                                               float* right, int len) noexcept
{
    VELMOR_OSC_BODY
}

__attribute__((target("avx2,fma"))) void renderSubAvx2(double& phase, double inc, float level, float* out,
                                                       int len) noexcept
{
    osc::renderSine(phase, inc, level, out, len);
}

void filterChunk(VoiceFilter& f, bool linked, float* left, float* right, int n, int type) noexcept
{
    if (useAvx2Kernels())
        filterChunkFma(f, linked, left, right, n, type);
    else
        filterChunkGeneric(f, linked, left, right, n, type);
}

void renderSub(double& phase, double inc, float level, float* out, int len) noexcept
{
    if (useAvx2Kernels())
        renderSubAvx2(phase, inc, level, out, len);
    else
        renderSubGeneric(phase, inc, level, out, len);
}

void renderOscillators(const OscillatorJob& job, float* left, float* right, int len) noexcept
{
    if (useAvx2Kernels())
        renderOscillatorsAvx2(job, left, right, len);
    else
        renderOscillatorsGeneric(job, left, right, len);
}
#else
void renderSub(double& phase, double inc, float level, float* out, int len) noexcept
{
    renderSubGeneric(phase, inc, level, out, len);
}

void filterChunk(VoiceFilter& f, bool linked, float* left, float* right, int n, int type) noexcept
{
    filterChunkGeneric(f, linked, left, right, n, type);
}

void renderOscillators(const OscillatorJob& job, float* left, float* right, int len) noexcept
{
    renderOscillatorsGeneric(job, left, right, len);
}
#endif
#undef VELMOR_OSC_BODY

// One bank's increments, clamped as clampIncrement does, and their
// reciprocals, taken from the precomputed ones except where an increment was
// capped or is zero; written without branches so that it vectorises.
void bankIncrements(double base, double invBase, const double* ratio, const double* invRatio, double* inc,
                    float* invInc) noexcept
{
    constexpr double top = Voice::maxIncrement;
    for (int j = 0; j < Voice::maxUnison; ++j)
    {
        const double i = base * ratio[j];
        inc[j] = i > 0.0 ? (i < top ? i : top) : 0.0;
        invInc[j] = static_cast<float>(i > 0.0 ? (i < top ? invBase * invRatio[j] : 1.0 / top) : 0.0);
    }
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
    forgetPreparation();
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
}

void Voice::changeNote(int midiNoteNumber, float newVelocity, bool retrigger, bool glide) noexcept
{
    forgetPreparation();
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
    forgetPreparation();
    ampEnv.release();
    filterEnv.release();
}

void Voice::stopNote(float, bool allowTailOff)
{
    forgetPreparation();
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
    pulseWidth = p.pulseWidth >= 0.05f ? std::min(p.pulseWidth, 0.95f) : 0.05f;
    vibratoDepth = engine.getModWheel() * p.wheelVibrato + p.lfoToPitch;
    osc2On = p.osc2Level > 0.0001f;

    const Layout now{unison,     p.unisonDetune, p.unisonWidth, p.osc1Fine, p.osc1Semi,
                     p.osc2Fine, p.osc2Semi,     p.osc1Level,   p.osc2Level};
    if (!(now == layout))
    {
        layout = now;
        const float norm = 1.0f / std::sqrt(static_cast<float>(unison));
        centred = true;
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
            // Constant-power pan; voices beyond the unison count stay silent and frozen.
            const bool used = j < unison;
            gainL[j] = used ? static_cast<float>(std::sqrt((1.0 - pan) * 0.5)) : 0.0f;
            gainR[j] = used ? static_cast<float>(std::sqrt((1.0 + pan) * 0.5)) : 0.0f;
            centred = centred && gainL[j] == gainR[j];
            mix1L[j] = gainL[j] * p.osc1Level * norm;
            mix1R[j] = gainR[j] * p.osc1Level * norm;
            mix2L[j] = gainL[j] * p.osc2Level * norm;
            mix2R[j] = gainR[j] * p.osc2Level * norm;
            ratio1[j] = used ? semitoneRatio((detune[j] + p.osc1Fine) * 0.01 + p.osc1Semi) : 0.0;
            ratio2[j] = used ? semitoneRatio((detune[j] + p.osc2Fine) * 0.01 + p.osc2Semi) : 0.0;
            invRatio1[j] = ratio1[j] > 0.0 ? 1.0 / ratio1[j] : 0.0;
            invRatio2[j] = ratio2[j] > 0.0 ? 1.0 / ratio2[j] : 0.0;
        }
        subRatio = semitoneRatio(p.osc1Semi - 12.0 + p.osc1Fine * 0.01);
        tickPitch = std::numeric_limits<double>::quiet_NaN(); // the increments follow the new ratios
    }
    if (!(p.ampGain == ampGainDb))
    {
        ampGainDb = p.ampGain;
        ampGainLinear = p.ampGain > -100.0f ? std::pow(10.0f, p.ampGain / 20.0f) : 0.0f;
    }
    velocityGain = (1.0f - (1.0f - velocity) * p.velToAmp) * ampGainLinear;
}

Voice::TickPlan Voice::planTick(int sampleIndex) noexcept
{
    const auto& p = engine.parameters();
    const double sr = getSampleRate();
    // A voice whose last tick found nothing in motion (no glide, pitch
    // envelope or LFO) derives the same pitch and cutoff again while the
    // parameter generation, the bend, the filter envelope's term and the
    // rate hold; a note event clears the generation.
    const float envelopeTerm = filterEnvOutput * p.filterEnvAmount;
    if (steadyGeneration != 0 && steadyGeneration == preparedGeneration && bend == steadyBend &&
        envelopeTerm == steadyEnvelopeTerm && sr == tickRate && sr == filterRate)
    {
        samplesSinceControl = 0;
        return {};
    }
    const double elapsed = std::max(1, samplesSinceControl);
    samplesSinceControl = 0;

    if (glideTimeConstant > 0.0)
    {
        currentPitch = targetPitch +
                       (currentPitch - targetPitch) * fast::exp2(-elapsed * log2e / (glideTimeConstant * sr));
        if (!(std::abs(currentPitch - targetPitch) >= 0.0001))
        {
            currentPitch = targetPitch;
            glideTimeConstant = 0.0;
        }
    }
    if (pitchEnvLevel > 0.00001)
        pitchEnvLevel *= fast::exp2(-elapsed * log2e / (clampPitchEnvTime(p.pitchEnvTime) * sr));
    else
        pitchEnvLevel = 0.0;

    TickPlan plan;
    // Without vibrato or LFO to cutoff the LFO's value would only be scaled
    // by zero, and the block's values need not be computed for it.
    const float lfo = vibratoDepth != 0.0f || p.lfoToCutoff != 0.0f ? engine.lfoValueAt(sampleIndex) : 0.0f;
    const double keyPitch = p.octave * 12.0 + currentPitch;
    const double pitch = bend * p.bendRange + p.pitchEnvAmount * pitchEnvLevel + keyPitch +
                         static_cast<double>(lfo) * vibratoDepth * 0.01;
    // A steady pitch (no glide, bend, vibrato or pitch envelope in motion)
    // keeps the increments of the previous tick.
    if (!(pitch == tickPitch && sr == tickRate))
    {
        tickPitch = pitch;
        tickRate = sr;
        if (!(sr == ratesFor))
        {
            ratesFor = sr;
            hzToIncrement = 440.0 / sr;
        }
        plan.increments = true;
        plan.pitchExponent = (pitch - 69.0) * (1.0 / 12.0);
    }

    const bool steady =
        glideTimeConstant == 0.0 && pitchEnvLevel == 0.0 && vibratoDepth == 0.0f && p.lfoToCutoff == 0.0f;
    steadyGeneration = steady ? preparedGeneration : 0;
    steadyBend = bend;
    steadyEnvelopeTerm = envelopeTerm;

    const double semitones = (keyPitch - 60.0) * p.keyTrack + filterEnvOutput * p.filterEnvAmount +
                             lfo * p.lfoToCutoff + p.velToCutoff * velocity;
    if (semitones == tickSemitones && p.cutoff == tickCutoff && p.resonance == tickResonance &&
        sr == filterRate)
        return plan; // the filter keeps its coefficients
    tickSemitones = semitones;
    tickCutoff = p.cutoff;
    tickResonance = p.resonance;
    filterRate = sr;
    plan.filter = true;
    plan.cutoffExponent = semitones * (1.0 / 12.0);
    return plan;
}

float Voice::filterCutoff(double cutoffExponent) noexcept
{
    float f = static_cast<float>(engine.parameters().cutoff * fast::exp2(cutoffExponent));
    const float ceiling = static_cast<float>(0.45 * getSampleRate());
    // Written so that a non-finite sum lands on the floor.
    f = f >= 20.0f ? std::min(f, ceiling) : 20.0f;
    currentCutoff = f;
    return f;
}

// 2^(a + b) = 2^a * 2^b: the per-unison offsets are fixed for the whole call,
// so each tick needs a single power of two for the note itself, `noteRatio`.
void Voice::updateIncrements(double noteRatio) noexcept
{
    const double base = hzToIncrement * noteRatio;
    // One division for all reciprocals: 1 / (base x ratio) = (1 / base) x (1 / ratio).
    const double invBase = base > 0.0 ? 1.0 / base : 0.0;
    bankIncrements(base, invBase, ratio1, invRatio1, inc1, invInc1);
    bankIncrements(base, invBase, ratio2, invRatio2, inc2, invInc2);
    subInc = clampIncrement(base * subRatio);
}

// Each step runs for every voice before the next step starts: the steps are
// chains of dependent arithmetic, and the voices' chains overlap.
#define VELMOR_TICK_BODY                                                                                     \
    constexpr int most = 16;                                                                                 \
    for (int first = 0; first < count; first += most)                                                        \
    {                                                                                                        \
        const int n = std::min(most, count - first);                                                         \
        Voice* const* v = voices + first;                                                                    \
        TickPlan plan[most];                                                                                 \
        bool any = false;                                                                                    \
        for (int j = 0; j < n; ++j)                                                                          \
        {                                                                                                    \
            plan[j] = v[j]->planTick(sampleIndex);                                                           \
            any = any || plan[j].increments || plan[j].filter;                                               \
        }                                                                                                    \
        if (!any)                                                                                            \
            continue;                                                                                        \
        double noteRatio[most];                                                                              \
        for (int j = 0; j < n; ++j)                                                                          \
            noteRatio[j] = plan[j].increments ? fast::exp2(plan[j].pitchExponent) : 0.0;                     \
        for (int j = 0; j < n; ++j)                                                                          \
            if (plan[j].increments)                                                                          \
                v[j]->updateIncrements(noteRatio[j]);                                                        \
        float g[most];                                                                                       \
        for (int j = 0; j < n; ++j)                                                                          \
            g[j] = plan[j].filter ? v[j]->filterCutoff(plan[j].cutoffExponent) : 0.0f;                       \
        for (int j = 0; j < n; ++j)                                                                          \
            if (plan[j].filter)                                                                              \
                g[j] = VoiceFilter::prewarp(g[j], v[j]->getSampleRate());                                    \
        for (int j = 0; j < n; ++j)                                                                          \
            if (plan[j].filter)                                                                              \
                v[j]->voiceFilter.setPrewarped(g[j], v[j]->engine.parameters().resonance);                   \
    }

void Voice::tickVoicesGeneric(Voice* const* voices, int count, int sampleIndex) noexcept
{
    VELMOR_TICK_BODY
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// The same steps with wider registers and fused multiply-adds.
__attribute__((target("avx2,fma"))) void Voice::tickVoicesAvx2(Voice* const* voices, int count,
                                                               int sampleIndex) noexcept
{
    VELMOR_TICK_BODY
}

void Voice::tickVoices(Voice* const* voices, int count, int sampleIndex) noexcept
{
    if (useAvx2Kernels())
        tickVoicesAvx2(voices, count, sampleIndex);
    else
        tickVoicesGeneric(voices, count, sampleIndex);
}
#else
void Voice::tickVoices(Voice* const* voices, int count, int sampleIndex) noexcept
{
    tickVoicesGeneric(voices, count, sampleIndex);
}
#endif
#undef VELMOR_TICK_BODY

void Voice::renderSource(int len) noexcept
{
    const auto& p = engine.parameters();
    // Oscillator output in place of the filter's input: both sums start at 0.
    float* const outL = chunk.left;
    float* const outR = chunk.right;
    for (int s = 0; s < controlInterval; ++s)
        outL[s] = outR[s] = 0.0f;
    const OscillatorJob job{p.osc1Wave,
                            osc2On ? p.osc2Wave : off,
                            unison,
                            pulseWidth,
                            {phase1, inc1, invInc1, mix1L, mix1R},
                            {phase2, inc2, invInc2, mix2L, mix2R}};
    renderOscillators(job, outL, outR, len);

    float* const gain = chunk.gain;
    const bool fading = !isPlaying();
    const float level = velocityGain * 0.5f;
    bool ended = false;
    int made = 0;

    // The envelopes go first: they decide how many samples the voice still
    // produces, and the sub, noise and filter run for exactly those.
    if (!fading && ampEnv.isSettled() && filterEnv.isSettled())
    {
        // Both levels are constant for the whole chunk, which has room for
        // a whole control interval.
        filterEnvOutput = filterEnv.getLevel();
        const float g = ampEnv.getLevel() * level;
        const osc::F8 all{g, g, g, g, g, g, g, g};
        osc::store(gain, all);
        osc::store(gain + 8, all);
        made = len;
    }
    else
    {
        // Work on local copies: the output buffer could alias the members as
        // far as the compiler knows, which would force every state through
        // memory.
        VoiceEnvelope amp = ampEnv;
        VoiceEnvelope fenv = filterEnv;
        float fenvOut = filterEnvOutput;
        while (made < len)
        {
            const int s = made++;
            fenvOut = fenv.next();
            const float a = amp.next();
            float fade = 1.0f;
            if (fading)
            {
                fade = static_cast<float>(fadeSamples) / static_cast<float>(fadeLength);
                --fadeSamples;
            }
            gain[s] = a * level * fade;
            if (fading ? fadeSamples <= 0 : amp.isIdle())
            {
                ended = true;
                break;
            }
        }
        ampEnv = amp;
        filterEnv = fenv;
        filterEnvOutput = fenvOut;
    }

    const bool subOn = p.subLevel > 0.0001f;
    const bool noiseOn = p.noiseLevel > 0.0001f;
    if (subOn || noiseOn)
    {
        alignas(32) float centre[osc::chunk] = {};
        if (subOn)
            renderSub(subPhase, subInc, p.subLevel, centre, made);
        if (noiseOn)
        {
            alignas(32) float noise[osc::chunk];
            random.fill(noise, made);
            for (int s = 0; s < made; ++s)
                centre[s] += (2.0f * std::min(0.9999999f, noise[s]) - 1.0f) * 2.0f * p.noiseLevel;
        }
        for (int s = 0; s < made; ++s)
        {
            const float m = centre[s] * 0.7071f;
            outL[s] += m;
            outR[s] += m;
        }
    }
    chunk.produced = made;
    chunk.ended = ended;
    // Centred voices feed both channels the same signal; while the two
    // filter channels also hold the same state, one of them does for both.
    chunk.linked = centred && voiceFilter.channelsMatch();
}

void Voice::filterSource() noexcept
{
    filterChunk(voiceFilter, chunk.linked, chunk.left, chunk.right, chunk.produced,
                engine.parameters().filterType);
}

void Voice::addSourceTo(FilterLanes& lanes) noexcept
{
    if (chunk.linked)
        lanes.addLinked(voiceFilter, chunk.left, chunk.right);
    else
    {
        lanes.addChannel(voiceFilter, 0, chunk.left);
        lanes.addChannel(voiceFilter, 1, chunk.right);
    }
}

bool Voice::finishChunk(juce::AudioBuffer<float>& buffer, int start) noexcept
{
    voiceFilter.resetIfNotFinite();
    const int produced = chunk.produced;
    const float* const outL = chunk.left;
    const float* const outR = chunk.right;
    const float* const gain = chunk.gain;
    samplesSinceControl += produced;

    float* out0 = buffer.getWritePointer(0, start);
    if (buffer.getNumChannels() >= 2)
    {
        float* out1 = buffer.getWritePointer(1, start);
        int s = 0;
        if (produced == controlInterval)
        {
            // Four at a time: the same products and sums as the loop below.
            using F4 = float __attribute__((vector_size(16)));
            const auto load = [](const float* x) noexcept
            {
                F4 v;
                std::memcpy(&v, x, sizeof v);
                return v;
            };
            for (; s < controlInterval; s += 4)
            {
                const F4 g = load(gain + s);
                const F4 l = load(out0 + s) + load(outL + s) * g;
                const F4 r = load(out1 + s) + load(outR + s) * g;
                std::memcpy(out0 + s, &l, sizeof l);
                std::memcpy(out1 + s, &r, sizeof r);
            }
        }
        for (; s < produced; ++s)
        {
            out0[s] += outL[s] * gain[s];
            out1[s] += outR[s] * gain[s];
        }
    }
    else
        for (int s = 0; s < produced; ++s)
            out0[s] += 0.5f * (outL[s] * gain[s] + outR[s] * gain[s]);

    if (!chunk.ended)
        return true;
    if (!isPlaying())
    {
        ampEnv.reset();
        filterEnv.reset();
    }
    else
        clearCurrentNote();
    return false;
}

void Voice::renderNextBlock(juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    if (!beginRender(buffer.getNumChannels()))
        return;
    // A control tick opens every chunk, counted from the start of the call.
    const int end = startSample + numSamples;
    for (int i = startSample; i < end; i += controlInterval)
    {
        Voice* const self = this;
        tickVoices(&self, 1, i);
        renderSource(std::min(controlInterval, end - i));
        filterSource();
        if (!finishChunk(buffer, i))
            return;
    }
}
} // namespace synth
