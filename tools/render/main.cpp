// Renders audio through the real plug-in processor to a WAV file.
#include "ProgramRender.h"
#include "plugin/PluginProcessor.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    juce::String outPath = "velmor-demo.wav";
    double sampleRate = 48000.0;
    bool allPrograms = false;
    juce::String outDir = "velmor-programs";
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--all-programs")
            allPrograms = true;
        else if (arg == "--out-dir" && i + 1 < argc)
            outDir = argv[++i];
        else if (arg == "--out" && i + 1 < argc)
            outPath = argv[++i];
        else if (arg == "--rate" && i + 1 < argc)
            sampleRate = juce::String(argv[++i]).getDoubleValue();
    }

    if (allPrograms)
        return render::renderAllPrograms(juce::File::getCurrentWorkingDirectory().getChildFile(outDir),
                                         sampleRate);

    VelmorSynthAudioProcessor processor;
    const int blockSize = 512;
    processor.setRateAndBufferSizeDetails(sampleRate, blockSize);
    processor.prepareToPlay(sampleRate, blockSize);

    const juce::File outFile = juce::File::getCurrentWorkingDirectory().getChildFile(outPath);
    outFile.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer(
        wav.createWriterFor(new juce::FileOutputStream(outFile), sampleRate, 2, 24, {}, 0));
    if (writer == nullptr)
    {
        std::cerr << "cannot write " << outFile.getFullPathName() << "\n";
        return 1;
    }

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    const int total = static_cast<int>(sampleRate * 4.0);
    for (int pos = 0; pos < total; pos += blockSize)
    {
        const int n = juce::jmin(blockSize, total - pos);
        buffer.setSize(2, n, false, false, true);
        midi.clear();
        if (pos == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, 0.8f), 0);
        processor.processBlock(buffer, midi);
        writer->writeFromAudioSampleBuffer(buffer, 0, n);
    }
    std::cout << "wrote " << outFile.getFullPathName() << "\n";
    return 0;
}
