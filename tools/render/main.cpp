// velmor-render: plays the built-in demo phrase (or a standard MIDI file)
// through the real plug-in processor and writes a WAV file.
#include "DemoPhrase.h"
#include "ProgramRender.h"
#include "plugin/PluginProcessor.h"
#include "presets/FactoryBank.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstdio>
#include <iostream>
#include <optional>

namespace
{
// Silence rendered after the last event of the phrase, so that releases and effects can ring out
// before the file ends.
constexpr double tailSeconds = 2.5;

// Filled by parse and read by main. An empty midiPath keeps the built-in demo and an empty
// reportPath means no CSV.
struct Options
{
    // Kept as typed, number or name; findFactoryPreset in main turns it into an index.
    juce::String program;
    double sampleRate = 48000.0;
    int blockSize = 512;
    juce::String outPath = "velmor-demo.wav";
    juce::String midiPath;
    bool allPrograms = false;
    juce::String outDir = "velmor-programs";
    std::optional<juce::int64> seed; // repeatable start phases and noise
    render::Overrides overrides;     // --set ID=VALUE, plain units
    juce::String reportPath;
};

void printUsage()
{
    std::cout << "usage: velmor-render [--program N|NAME] [--rate HZ] [--block N] [--out FILE.wav]\n"
                 "                     [--midi FILE.mid] [--seed N] [--set ID=VALUE ...]\n"
                 "                     [--all-programs --out-dir DIR [--report FILE.csv]]\n"
                 "Plays a short demo phrase (or the MIDI file) through the synthesiser and writes a WAV.\n"
                 "--all-programs renders every program's demo (C4 E4 G4, then the triad, velocity 100,\n"
                 "120 bpm) to DIR and lists number, name, peak dBFS, RMS dBFS of the sounding part,\n"
                 "spectral centroid in Hz and integrated loudness (LUFS); then, played in the program's\n"
                 "own register (basses at C2, leads at C5, chords, arpeggios, drum hits), its peak and\n"
                 "loudness, the peak of a four-note chord, the onset burst in dB (a click reads 10 or\n"
                 "more), and the sound's shape and tags. --report also writes that table as CSV.\n"
                 "--set overrides a parameter (plain units: Hz, ms, %, a choice's index) after the\n"
                 "program is chosen; --seed makes start phases and noise repeatable.\n";
}

// Returns nothing after it has printed the reason, so main only has to exit. A repeated option
// replaces its earlier value, except --set, which adds one override each time.
std::optional<Options> parse(int argc, char** argv)
{
    Options o;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        // An option that needs a value but comes last matches no branch below and ends in the
        // usage text. The next argument is taken as the value whatever it looks like.
        const bool hasValue = i + 1 < argc;
        if (arg == "--program" && hasValue)
            o.program = argv[++i];
        else if (arg == "--rate" && hasValue)
            o.sampleRate = juce::String(argv[++i]).getDoubleValue();
        else if (arg == "--block" && hasValue)
            o.blockSize = juce::String(argv[++i]).getIntValue();
        else if (arg == "--out" && hasValue)
            o.outPath = argv[++i];
        else if (arg == "--midi" && hasValue)
            o.midiPath = argv[++i];
        else if (arg == "--out-dir" && hasValue)
            o.outDir = argv[++i];
        else if (arg == "--seed" && hasValue)
            o.seed = juce::String(argv[++i]).getLargeIntValue();
        else if (arg == "--set" && hasValue)
        {
            const juce::String assignment(argv[++i]);
            if (!assignment.containsChar('='))
            {
                std::cerr << "--set takes ID=VALUE, not " << assignment << "\n";
                return std::nullopt;
            }
            // Splits at the first equals sign only. Text after it that is not a number reads as 0.
            o.overrides.emplace_back(assignment.upToFirstOccurrenceOf("=", false, false).trim(),
                                     assignment.fromFirstOccurrenceOf("=", false, false).getFloatValue());
        }
        else if (arg == "--report" && hasValue)
            o.reportPath = argv[++i];
        else if (arg == "--all-programs")
            o.allPrograms = true;
        else
        {
            printUsage();
            return std::nullopt;
        }
    }
    // Also catches a rate that is not a number, since that reads as 0; the block size check below
    // works the same way.
    if (o.sampleRate < 22050.0 || o.sampleRate > 192000.0)
    {
        std::cerr << "the sample rate must lie between 22050 and 192000 Hz\n";
        return std::nullopt;
    }
    if (o.blockSize < 1 || o.blockSize > 65536)
    {
        std::cerr << "the block size must lie between 1 and 65536\n";
        return std::nullopt;
    }
    return o;
}

// A relative path is taken from the working directory; an absolute one passes through unchanged.
juce::File resolve(const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile(path);
}

std::optional<juce::MidiMessageSequence> loadMidi(const juce::String& path)
{
    juce::FileInputStream in(resolve(path));
    juce::MidiFile file;
    if (!in.openedOk() || !file.readFrom(in))
        return std::nullopt;
    // Must run before the merge: the tempo events sit in the file's tracks, and renderPhrase
    // expects seconds, not ticks.
    file.convertTimestampTicksToSeconds();
    juce::MidiMessageSequence merged;
    // All tracks keep their own times. addSequence leaves the result sorted, which the single
    // forward pass in renderPhrase relies on.
    for (int t = 0; t < file.getNumTracks(); ++t)
        merged.addSequence(*file.getTrack(t), 0.0);
    merged.updateMatchedPairs();
    return merged;
}

// Renders offline in blocks, as a host would call the processor. The program, seed and overrides
// must already be set, and the events must be in time order.
juce::AudioBuffer<float> renderPhrase(VelmorSynthAudioProcessor& p, const juce::MidiMessageSequence& seq,
                                      const Options& o)
{
    p.setRateAndBufferSizeDetails(o.sampleRate, o.blockSize);
    p.prepareToPlay(o.sampleRate, o.blockSize);
    // The demo's last note ends at beat 20, which is 10 s, so with the tail it lasts 12.5 s:
    // 600000 samples at 48 kHz.
    const double length = seq.getEndTime() + tailSeconds;
    const int total = static_cast<int>(std::ceil(length * o.sampleRate));
    juce::AudioBuffer<float> out(2, total);
    juce::AudioBuffer<float> block(2, o.blockSize);
    juce::MidiBuffer midi;
    // Carries on from block to block, so each event is handed over once.
    int next = 0;
    for (int pos = 0; pos < total; pos += o.blockSize)
    {
        // The last block may be short: 600000 samples in blocks of 512 leave 448 for it.
        const int n = std::min(o.blockSize, total - pos);
        midi.clear();
        for (; next < seq.getNumEvents(); ++next)
        {
            const auto& msg = seq.getEventPointer(next)->message;
            // Position in the whole render. A note at 4.75 s falls on sample 228000 at 48 kHz; in
            // the block starting at 227840 its offset is 160.
            const auto at = static_cast<int>(std::lround(msg.getTimeStamp() * o.sampleRate));
            // An event exactly on the block's end waits for the next block, where its offset is 0.
            if (at >= pos + n)
                break;
            // Meta events such as tempo or track names are skipped but still counted as passed.
            // The lower limit keeps an offset from going negative.
            if (!msg.isMetaEvent())
                midi.addEvent(msg, std::max(0, at - pos));
        }
        block.setSize(2, n, false, false, true);
        p.processBlock(block, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom(c, pos, block, c, 0, n);
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    // Declared first so that it outlives the processor, which needs JUCE's message manager.
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto options = parse(argc, argv);
    // Exit code 2 means bad arguments; 1 means that something named in them could not be found,
    // read or written.
    if (!options)
        return 2;
    const auto& o = *options;

    juce::MidiMessageSequence phrase = makeDemoPhrase();
    if (o.midiPath.isNotEmpty())
    {
        const auto loaded = loadMidi(o.midiPath);
        if (!loaded)
        {
            std::cerr << "cannot read MIDI file " << o.midiPath << "\n";
            return 1;
        }
        phrase = *loaded;
    }

    VelmorSynthAudioProcessor p;
    // Every ID is checked before any rendering, so a mistyped one stops the run before a file is
    // written.
    for (const auto& [id, value] : o.overrides)
        if (p.getParameterState().getParameter(id) == nullptr)
        {
            std::cerr << "no parameter " << id << "\n";
            return 1;
        }

    // The braces follow the field order of RenderSettings: rate, seed, overrides. A default File
    // stands for no report.
    if (o.allPrograms)
        return render::renderAllPrograms(resolve(o.outDir), {o.sampleRate, o.seed, o.overrides},
                                         o.reportPath.isEmpty() ? juce::File() : resolve(o.reportPath));

    const int program = findFactoryPreset(o.program);
    if (program < 0)
    {
        std::cerr << "no program " << o.program << "; there are " << p.getNumPrograms() << ":\n";
        for (int i = 0; i < p.getNumPrograms(); ++i)
            std::cerr << "  " << i << "  " << p.getProgramName(i) << "\n";
        return 1;
    }
    if (o.seed)
        p.setRandomSeed(*o.seed);
    p.setCurrentProgram(program);
    // Comes after the program choice so that the overrides have the last word. The result can be
    // ignored because the IDs were checked above.
    render::applyOverrides(p, o.overrides);
    const auto audio = renderPhrase(p, phrase, o);
    const auto file = resolve(o.outPath);
    if (!render::writeWav(file, audio, o.sampleRate))
    {
        std::cerr << "cannot write " << file.getFullPathName() << "\n";
        return 1;
    }
    const auto s = render::measure(audio, o.sampleRate);
    // The raw pointers come from temporary strings, which live until the end of this statement, so
    // the calls have to stay inside it.
    std::printf("wrote %s (%.1f s, program %d \"%s\", peak %.2f dBFS, rms %.2f dBFS)\n",
                file.getFullPathName().toRawUTF8(), audio.getNumSamples() / o.sampleRate, program,
                p.getProgramName(program).toRawUTF8(), s.peakDb, s.rmsDb);
    return 0;
}
