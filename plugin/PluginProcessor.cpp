#include "PluginProcessor.h"

#include "ParameterLayout.h"
#include "PresetRef.h"
#include "editor/PluginEditor.h"

namespace
{
constexpr double stepBeatsForRate[] = {1.0, 1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 6.0, 1.0 / 8.0};
} // namespace

VelmorSynthAudioProcessor::VelmorSynthAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, &undoManager, "PARAMS", velmor::createParameterLayout()), userPresets(parameters),
      abCompare(parameters)
{
    for (int i = 0; i < velmor::param::count; ++i)
    {
        rawValues[static_cast<size_t>(i)] =
            parameters.getRawParameterValue(velmor::param::id(static_cast<velmor::param::Index>(i)));
        jassert(rawValues[static_cast<size_t>(i)] != nullptr);
    }

    auto tree = parameters.state;
    velmor::writePresetRef({0, {}}, tree, nullptr);
    parameters.state.addListener(this);
    abCompare.onChange = [this]
    { updateHostDisplay(juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged(true)); };
}

VelmorSynthAudioProcessor::~VelmorSynthAudioProcessor()
{
    cancelPendingUpdate();
    parameters.state.removeListener(this);
}

const juce::String VelmorSynthAudioProcessor::getName() const
{
    return "VELMOR SYNTH Free";
}

void VelmorSynthAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    arpeggiator.prepare(sampleRate);
    engine.parameters() = makeVoiceParams();
    engine.prepare(sampleRate, juce::jmax(1, maximumExpectedSamplesPerBlock));
}

void VelmorSynthAudioProcessor::releaseResources() {}

void VelmorSynthAudioProcessor::readHostPosition() noexcept
{
    lastBeatPosition = -1.0;
    auto* head = getPlayHead();
    if (head == nullptr)
        return;
    const auto position = head->getPosition();
    if (!position.hasValue())
        return;
    if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 1.0 && std::isfinite(*bpm))
        hostTempo = *bpm;
    if (position->getIsPlaying())
        if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite(*ppq))
            lastBeatPosition = juce::jmax(0.0, *ppq);
}

ArpSettings VelmorSynthAudioProcessor::makeArpSettings() const noexcept
{
    using namespace velmor::param;
    ArpSettings s;
    s.enabled = raw(arpOn) > 0.5f;
    s.mode = juce::jlimit(0, 4, static_cast<int>(raw(arpMode)));
    s.stepBeats = stepBeatsForRate[juce::jlimit(0, 5, static_cast<int>(raw(arpRate)))];
    s.octaves = juce::jlimit(0, 3, static_cast<int>(raw(arpOctaves))) + 1;
    s.gate = raw(arpGate) * 0.01f;
    return s;
}

void VelmorSynthAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();

    keyboardState.processNextMidiBuffer(midi, 0, numSamples, true);
    readHostPosition();
    arpeggiator.process(midi, numSamples, makeArpSettings(), hostTempo, lastBeatPosition);
    // Keys already sounding when the arpeggiator came on would never get their note-offs.
    if (arpeggiator.justEnabled())
        engine.releaseAllVoices();
    engine.parameters() = makeVoiceParams();
    engine.render(buffer, midi);

    const int channels = buffer.getNumChannels();
    for (int i = 0; i < 2; ++i)
    {
        float peak = 0.0f;
        if (channels > 0 && numSamples > 0 && !buffer.hasBeenCleared())
            peak = buffer.getMagnitude(juce::jmin(i, channels - 1), 0, numSamples);
        outputPeak[static_cast<size_t>(i)].store(peak, std::memory_order_relaxed);
    }
}

float VelmorSynthAudioProcessor::getMeterLevel(bool outputSide, int channel) const
{
    if (!outputSide)
        return 0.0f;
    const int c = channel < 0 ? 0 : (channel > 1 ? 1 : channel);
    return outputPeak[static_cast<size_t>(c)].load(std::memory_order_relaxed);
}

double VelmorSynthAudioProcessor::getTailLengthSeconds() const
{
    return 10.0;
}
bool VelmorSynthAudioProcessor::acceptsMidi() const
{
    return true;
}
bool VelmorSynthAudioProcessor::producesMidi() const
{
    return false;
}
bool VelmorSynthAudioProcessor::isMidiEffect() const
{
    return false;
}
bool VelmorSynthAudioProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* VelmorSynthAudioProcessor::createEditor()
{
    return new VelmorSynthAudioProcessorEditor(*this);
}

int VelmorSynthAudioProcessor::getNumPrograms()
{
    return getNumFactoryPresets();
}
int VelmorSynthAudioProcessor::getCurrentProgram()
{
    return currentProgram.load();
}
const juce::String VelmorSynthAudioProcessor::getProgramName(int index)
{
    return getFactoryPresetName(index);
}
void VelmorSynthAudioProcessor::changeProgramName(int, const juce::String&) {}

bool VelmorSynthAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    if (layouts.getMainInputChannels() > 0)
        return false;
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmorSynthAudioProcessor();
}
