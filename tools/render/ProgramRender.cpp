/*
 * Renders factory programs offline and turns the audio into level, loudness, brightness and onset
 * figures. renderEvents is the one place that drives the processor: it feeds timed notes block by
 * block and returns a stereo buffer for the measuring functions. measureProgram makes a fresh
 * processor for each of its renders, so no tail or voice carries over from one figure to the next.
 * renderAllPrograms goes through the bank, writes a WAV per program, prints a table row and
 * collects the same figures as CSV.
 */
#include "ProgramRender.h"

#include "Loudness.h"
#include "ProgramClassification.h"
#include "presets/FactoryBank.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace render
{
namespace
{
// At 48 kHz one beat is 24000 samples. The play head reports this same tempo, so tempo-dependent
// processing agrees with the note timing.
constexpr double bpm = 120.0;
constexpr int blockSize = 512;

// Reports a transport that is always playing at the fixed tempo. It does not advance by itself:
// renderEvents writes ppq before each block.
class SteadyPlayHead : public juce::AudioPlayHead
{
public:
    double ppq = 0.0;

    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setBpm(bpm);
        info.setPpqPosition(ppq);
        info.setIsPlaying(true);
        return info;
    }
};

// Three single notes of 0.8 beats, then the same three as a chord from beat 3 to 6. The chord's
// note-offs land exactly on beat 6, where renderDemoPhrase ends the phrase, so they are delivered
// only if a tail follows.
std::vector<NoteEvent> phrase()
{
    std::vector<NoteEvent> events;
    const int melody[] = {60, 64, 67};
    for (int i = 0; i < 3; ++i)
    {
        events.push_back({static_cast<double>(i), melody[i], true});
        events.push_back({i + 0.8, melody[i], false});
    }
    for (const int note : melody)
    {
        events.push_back({3.0, note, true});
        events.push_back({6.0, note, false});
    }
    return events;
}

float toDb(double linear)
{
    return linear > 1.0e-6 ? static_cast<float>(20.0 * std::log10(linear)) : -120.0f;
}

// In-place radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<float>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        // Bit-reversal reordering, needed because the butterflies below work in place and leave
        // the spectrum in natural order.
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(x[i], x[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const float angle = -2.0f * juce::MathConstants<float>::pi / static_cast<float>(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<float> w(1.0f, 0.0f);
            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = x[i + k];
                const auto v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Magnitude-weighted mean frequency over Hann-windowed frames.
float spectralCentroid(const std::vector<float>& mono, int length, double sampleRate)
{
    constexpr int frame = 2048;
    double weighted = 0.0, total = 0.0;
    std::vector<std::complex<float>> bins(frame);
    // Only complete frames count: 5000 samples give frames at 0, 1024 and 2048, and a sound
    // shorter than 2048 samples has a centroid of 0.
    for (int start = 0; start + frame <= length; start += frame / 2)
    {
        for (int i = 0; i < frame; ++i)
        {
            const float hann =
                0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * i / (frame - 1));
            bins[static_cast<size_t>(i)] = {mono[static_cast<size_t>(start + i)] * hann, 0.0f};
        }
        fft(bins);
        // Bin 0 is left out so that a DC offset does not pull the mean down.
        for (int k = 1; k < frame / 2; ++k)
        {
            const double magnitude = std::abs(bins[static_cast<size_t>(k)]);
            weighted += magnitude * k * sampleRate / frame;
            total += magnitude;
        }
    }
    return total > 0.0 ? static_cast<float>(weighted / total) : 0.0f;
}
} // namespace

// The events may come in any order, since each block scans the whole list. Beats are relative to
// the start of the buffer, and an event at or past its end is never sent.
juce::AudioBuffer<float> renderEvents(VelmorSynthAudioProcessor& processor,
                                      const std::vector<NoteEvent>& events, double endBeat, double sampleRate,
                                      double tailSeconds, int velocity)
{
    SteadyPlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const double samplesPerBeat = sampleRate * 60.0 / bpm;
    // With endBeat 6 and a 2 s tail at 48 kHz this is 144000 + 96000 = 240000 samples.
    const int total = static_cast<int>(samplesPerBeat * endBeat + sampleRate * tailSeconds);
    juce::AudioBuffer<float> out(2, total);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    // The lower limit is 1 because MIDI treats a note-on with velocity 0 as a note-off.
    const auto vel = static_cast<juce::uint8>(juce::jlimit(1, 127, velocity));

    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = juce::jmin(blockSize, total - pos);
        // The last block may be shorter: 1300 samples run as 512, 512 and 276. The final argument
        // keeps the existing allocation when the size shrinks.
        block.setSize(2, n, false, false, true);
        midi.clear();
        for (const auto& e : events)
        {
            // Beat 0.8 at 48 kHz is sample 19200, which falls in the block starting at 18944 with
            // offset 256. The half-open test puts an event on a block boundary into the later
            // block only, so no note is sent twice.
            const auto at = static_cast<int>(std::llround(e.beat * samplesPerBeat));
            if (at >= pos && at < pos + n)
                midi.addEvent(e.on ? juce::MidiMessage::noteOn(1, e.note, vel)
                                   : juce::MidiMessage::noteOff(1, e.note),
                              at - pos);
        }
        playHead.ppq = pos / samplesPerBeat;
        processor.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, pos, block, ch, 0, n);
    }
    // The play head lives on this stack frame, so the processor must let go of it before the
    // return.
    processor.setPlayHead(nullptr);
    return out;
}

juce::AudioBuffer<float> renderDemoPhrase(VelmorSynthAudioProcessor& processor, double sampleRate)
{
    return renderEvents(processor, phrase(), 6.0, sampleRate);
}

// Needs a stereo buffer, as channels 0 and 1 are read directly.
Measurement measure(const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const int length = audio.getNumSamples();
    std::vector<float> mono(static_cast<size_t>(length));
    float peak = 0.0f;
    for (int i = 0; i < length; ++i)
    {
        const float l = audio.getSample(0, i), r = audio.getSample(1, i);
        peak = std::max({peak, std::abs(l), std::abs(r)});
        mono[static_cast<size_t>(i)] = 0.5f * (l + r);
    }

    // The measured part runs from sample 0 to the last one above 1 % of the peak, which is 40 dB
    // below it, so the length of a faded tail hardly affects the RMS. In a silent buffer nothing
    // exceeds 0, last stays -1, and the result is -120 dB with a centroid of 0.
    int last = -1;
    for (int i = 0; i < length; ++i)
        if (std::max(std::abs(audio.getSample(0, i)), std::abs(audio.getSample(1, i))) > peak * 0.01f)
            last = i;
    double sum = 0.0;
    for (int i = 0; i <= last; ++i)
        for (int ch = 0; ch < 2; ++ch)
            sum += static_cast<double>(audio.getSample(ch, i)) * audio.getSample(ch, i);

    Measurement m;
    m.peakDb = toDb(peak);
    m.rmsDb = last >= 0 ? toDb(std::sqrt(sum / (2.0 * (last + 1)))) : -120.0f;
    m.centroidHz = spectralCentroid(mono, last + 1, sampleRate);
    return m;
}

bool writeWav(const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // FileOutputStream appends to an existing file, so an old render has to go first.
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, 2, 24, {}, 0));
    // On failure the stream still belongs to its unique_ptr, which closes it on return. Releasing
    // it before this check would leak it.
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

// Sets parameters given in plain units. All ids are looked up before the first value is set, so an
// unknown id returns false with the processor unchanged.
bool applyOverrides(VelmorSynthAudioProcessor& processor, const Overrides& overrides)
{
    auto& state = processor.getParameterState();
    for (const auto& [id, value] : overrides)
        if (state.getParameter(id) == nullptr)
            return false;
    for (const auto& [id, value] : overrides)
    {
        // Snapping brings the value into the parameter's range and onto its steps before it is
        // normalised.
        auto* param = state.getParameter(id);
        param->setValueNotifyingHost(
            param->convertTo0to1(param->getNormalisableRange().snapToLegalValue(value)));
    }
    return true;
}

// Compares the largest sample-to-sample jump in the first 3 ms with the largest between 10 and 60
// ms; at 48 kHz that is samples 0 to 143 against 480 to 2879. Jumps of 0.2 and 0.02 give 20 dB,
// and a higher figure means a more click-like start.
float onsetBurstDb(const juce::AudioBuffer<float>& note, double sampleRate)
{
    // The sample before the buffer counts as zero, so a note that starts on a non-zero value shows
    // up as a jump.
    const auto at = [&note](int ch, int i) { return i < 0 ? 0.0f : note.getSample(ch, i); };
    const auto step = [&](int i)
    {
        float d = 0.0f;
        for (int ch = 0; ch < note.getNumChannels(); ++ch)
            d = std::max(d, std::abs(at(ch, i) - at(ch, i - 1)));
        return d;
    };
    const int burstEnd = static_cast<int>(0.003 * sampleRate);
    const int steadyStart = static_cast<int>(0.01 * sampleRate);
    const int steadyEnd = std::min(note.getNumSamples(), static_cast<int>(0.06 * sampleRate));
    float burst = 0.0f, steady = 0.0f;
    for (int i = 0; i < burstEnd && i < note.getNumSamples(); ++i)
        burst = std::max(burst, step(i));
    for (int i = steadyStart; i < steadyEnd; ++i)
        steady = std::max(steady, step(i));
    if (burst < 1.0e-4f) // -80 dBFS: nothing that could be heard as a click
        return 0.0f;
    // The floor on the steady part avoids a division by zero when the note has already gone
    // silent.
    return 20.0f * std::log10(burst / std::max(steady, 1.0e-6f));
}

namespace
{
constexpr int onsetPhases = 4; // start phases tried per onset measurement

int rootKey(Register r)
{
    switch (r)
    {
    case Register::bass:
    case Register::drums:
        return 36;
    case Register::lead:
        return 72;
    default:
        return 60;
    }
}

// Overrides are applied after the program is selected, so that the program change cannot replace
// them. The offset matters only when a seed is set; it gives each render its own repeatable seed.
std::unique_ptr<VelmorSynthAudioProcessor> makeProcessor(int program, const RenderSettings& settings,
                                                         juce::int64 seedOffset)
{
    auto p = std::make_unique<VelmorSynthAudioProcessor>();
    if (settings.seed)
        p->setRandomSeed(*settings.seed + seedOffset);
    p->setCurrentProgram(program);
    applyOverrides(*p, settings.overrides);
    return p;
}

float peakDb(const juce::AudioBuffer<float>& audio)
{
    return toDb(std::max(audio.getMagnitude(0, 0, audio.getNumSamples()),
                         audio.getMagnitude(1, 0, audio.getNumSamples())));
}
} // namespace

// Seed offsets 0, 1 and 2 go to the phrase, register and chord renders, and 3 to 6 to the onset
// tries. With a fixed seed each figure can thus be reproduced alone; renumbering the offsets would
// change the results.
ProgramReport measureProgram(int program, const RenderSettings& settings)
{
    const double rate = settings.sampleRate;
    ProgramReport r;
    r.program = program;
    r.name = getFactoryPresetName(program);
    r.category = getFactoryPresetCategory(program);
    r.reg = registerFor(r.category, r.name);
    {
        auto p = makeProcessor(program, settings, 0);
        const auto audio = renderDemoPhrase(*p, rate);
        r.phrase = measure(audio, rate);
        r.phraseLufs = integratedLoudness(audio, rate);
        r.classification = describeFactoryProgram(p->getParameterState(), program);
    }
    {
        auto p = makeProcessor(program, settings, 1);
        const auto audio = renderEvents(*p, registerPhrase(r.reg), phraseBeats, rate);
        r.registerPeakDb = peakDb(audio);
        r.registerLufs = integratedLoudness(audio, rate);
    }
    {
        // No note-offs and no tail: the four keys are held for all 4 beats (2 s), so the peak is
        // that of the sounding chord.
        std::vector<NoteEvent> chord;
        for (const int key : {60, 64, 67, 71})
            chord.push_back({0.0, key, true});
        auto p = makeProcessor(program, settings, 2);
        r.chordPeakDb = peakDb(renderEvents(*p, chord, 4.0, rate, 0.0));
    }
    r.onsetDb = -120.0f;
    // Keeps the worst of the tries, as a click may show only at some start phases. Each note lasts
    // 0.3 beats, or 150 ms, enough to cover the 60 ms window of onsetBurstDb.
    for (int phase = 0; phase < onsetPhases; ++phase)
    {
        auto p = makeProcessor(program, settings, 3 + phase);
        const auto note = renderEvents(*p, {{0.0, rootKey(r.reg), true}}, 0.3, rate, 0.0);
        r.onsetDb = std::max(r.onsetDb, onsetBurstDb(note, rate));
    }
    return r;
}

// Returns 0 on success and 1 at the first failure, usable as an exit code. The CSV is built in
// memory and written after the last program, so a WAV that cannot be written ends the run without
// a report, while earlier WAVs stay on disk.
int renderAllPrograms(const juce::File& dir, const RenderSettings& settings, const juce::File& reportCsv)
{
    if (!dir.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }
    juce::String csv = "program,name,category,peak_dbfs,rms_dbfs,centroid_hz,phrase_lufs,register,"
                       "register_peak_dbfs,register_lufs,chord_peak_dbfs,onset_db,classification\n";
    std::printf("%3s  %-18s %7s %7s %7s %6s  %-13s %7s %7s %7s %6s  %s\n", "#", "name", "peak", "rms",
                "centr", "LUFS", "register", "peak", "LUFS", "chord", "onset", "classification");
    for (int program = 0; program < getNumFactoryPresets(); ++program)
    {
        {
            // Offset 0 is also what measureProgram uses for its phrase figures, so with a seed set
            // the WAV is rendered from the same setup as the figures listed beside it.
            auto p = makeProcessor(program, settings, 0);
            const auto audio = renderDemoPhrase(*p, settings.sampleRate);
            // Padding the number to three digits makes the files sort in program order.
            const auto file = dir.getChildFile(juce::File::createLegalFileName(
                juce::String(program).paddedLeft('0', 3) + " " + getFactoryPresetName(program) + ".wav"));
            if (!writeWav(file, audio, settings.sampleRate))
            {
                std::fprintf(stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
                return 1;
            }
        }
        const auto r = measureProgram(program, settings);
        std::printf("%3d  %-18s %7.1f %7.1f %7.0f %6.1f  %-13s %7.1f %7.1f %7.1f %6.1f  %s\n", program,
                    r.name.toRawUTF8(), r.phrase.peakDb, r.phrase.rmsDb, r.phrase.centroidHz, r.phraseLufs,
                    registerName(r.reg).toRawUTF8(), r.registerPeakDb, r.registerLufs, r.chordPeakDb,
                    r.onsetDb, r.classification.toRawUTF8());
        // The fields must follow the order of the header line above. The name is quoted so that a
        // comma in it does not split the column.
        csv << program << ",\"" << r.name << "\"," << r.category << "," << juce::String(r.phrase.peakDb, 2)
            << "," << juce::String(r.phrase.rmsDb, 2) << "," << juce::String(r.phrase.centroidHz, 0) << ","
            << juce::String(r.phraseLufs, 2) << "," << registerName(r.reg) << ","
            << juce::String(r.registerPeakDb, 2) << "," << juce::String(r.registerLufs, 2) << ","
            << juce::String(r.chordPeakDb, 2) << "," << juce::String(r.onsetDb, 1) << "," << r.classification
            << "\n";
    }
    // A default-constructed File means that no report was asked for.
    if (reportCsv != juce::File() && !reportCsv.replaceWithText(csv))
    {
        std::fprintf(stderr, "cannot write %s\n", reportCsv.getFullPathName().toRawUTF8());
        return 1;
    }
    return 0;
}
} // namespace render
