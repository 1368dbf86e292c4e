#include "ProgramRender.h"

#include "ProgramClassification.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <vector>

namespace render
{
namespace
{
constexpr double bpm = 120.0;
constexpr int blockSize = 512;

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

struct NoteEvent
{
    double beat;
    int note;
    bool on;
};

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
    for (int start = 0; start + frame <= length; start += frame / 2)
    {
        for (int i = 0; i < frame; ++i)
        {
            const float hann =
                0.5f - 0.5f * std::cos(2.0f * juce::MathConstants<float>::pi * i / (frame - 1));
            bins[static_cast<size_t>(i)] = {mono[static_cast<size_t>(start + i)] * hann, 0.0f};
        }
        fft(bins);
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

juce::AudioBuffer<float> renderDemoPhrase(VelmorSynthAudioProcessor& processor, double sampleRate)
{
    SteadyPlayHead playHead;
    processor.setPlayHead(&playHead);
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const double samplesPerBeat = sampleRate * 60.0 / bpm;
    const int total = static_cast<int>(samplesPerBeat * 6.0 + sampleRate * 2.0);
    juce::AudioBuffer<float> out(2, total);
    juce::AudioBuffer<float> block(2, blockSize);
    juce::MidiBuffer midi;
    const auto events = phrase();

    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = juce::jmin(blockSize, total - pos);
        block.setSize(2, n, false, false, true);
        midi.clear();
        for (const auto& e : events)
        {
            const auto at = static_cast<int>(std::llround(e.beat * samplesPerBeat));
            if (at >= pos && at < pos + n)
                midi.addEvent(e.on ? juce::MidiMessage::noteOn(1, e.note, static_cast<juce::uint8>(100))
                                   : juce::MidiMessage::noteOff(1, e.note),
                              at - pos);
        }
        playHead.ppq = pos / samplesPerBeat;
        processor.processBlock(block, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.copyFrom(ch, pos, block, ch, 0, n);
    }
    processor.setPlayHead(nullptr);
    return out;
}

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
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream>(file);
    if (!stream->openedOk())
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(stream.get(), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release(); // the writer owns the stream now
    return writer->writeFromAudioSampleBuffer(audio, 0, audio.getNumSamples());
}

int renderAllPrograms(const juce::File& dir, double sampleRate)
{
    if (!dir.createDirectory())
    {
        std::fprintf(stderr, "cannot create %s\n", dir.getFullPathName().toRawUTF8());
        return 1;
    }
    for (int program = 0; program < getNumFactoryPresets(); ++program)
    {
        VelmorSynthAudioProcessor processor;
        processor.setCurrentProgram(program);
        const auto audio = renderDemoPhrase(processor, sampleRate);
        const auto m = measure(audio, sampleRate);

        const auto name = getFactoryPresetName(program);
        const auto file = dir.getChildFile(
            juce::File::createLegalFileName(juce::String(program).paddedLeft('0', 3) + " " + name + ".wav"));
        if (!writeWav(file, audio, sampleRate))
        {
            std::fprintf(stderr, "cannot write %s\n", file.getFullPathName().toRawUTF8());
            return 1;
        }

        std::printf("%3d  %-18s  peak %6.1f dBFS  rms %6.1f dBFS  centroid %6.0f Hz  %s\n", program,
                    name.toRawUTF8(), m.peakDb, m.rmsDb, m.centroidHz,
                    describeFactoryProgram(processor.getParameterState(), program).toRawUTF8());
    }
    return 0;
}
} // namespace render
