#include "PluginProcessor.h"

#include "JackCycleMidi.h"
#include "ParameterLayout.h"
#include "PresetRef.h"
#include "editor/PluginEditor.h"
#include "presets/MidiMappingState.h"

#include <algorithm>

namespace
{
// Beats per arpeggiator step, indexed by the arpRate choice: index 3 gives 0.25 beats, or 0.125 s
// at 120 BPM. The limit of 5 in makeArpSettings must match the table's length.
constexpr double stepBeatsForRate[] = {1.0, 1.0 / 2.0, 1.0 / 3.0, 1.0 / 4.0, 1.0 / 6.0, 1.0 / 8.0};
} // namespace

VelmorSynthAudioProcessor::VelmorSynthAudioProcessor()
    : juce::AudioProcessor(BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      parameters(*this, &undoManager, "PARAMS", velmor::createParameterLayout()), stateGuard(parameters),
      userPresets(stateGuard), abCompare(stateGuard)
{
    for (int i = 0; i < velmor::param::count; ++i)
    {
        rawValues[static_cast<size_t>(i)] =
            parameters.getRawParameterValue(velmor::param::id(static_cast<velmor::param::Index>(i)));
        jassert(rawValues[static_cast<size_t>(i)] != nullptr);
        rangedParameters[static_cast<size_t>(i)] =
            parameters.getParameter(velmor::param::id(static_cast<velmor::param::Index>(i)));
        parameters.addParameterListener(velmor::param::id(static_cast<velmor::param::Index>(i)), this);
    }

    auto tree = parameters.state;
    velmor::writePresetRef({0, {}}, tree, nullptr);
    parameters.state.addListener(this);
    stateGuard.onReleased = [this] { sendPendingHostNotifications(); };
    abCompare.onChange = [this] { notifyHost(nonParameterChange); };
    stateGuard.startFlushing();
    // A mapping belongs to the player's controller: each new instance starts
    // from the one saved as default.
    midiMapping.setEntries(velmor::midi_mapping::readFile(velmor::midi_mapping::defaultFile()));
}

VelmorSynthAudioProcessor::~VelmorSynthAudioProcessor()
{
    // The flush runs on the message thread and calls back into this processor;
    // it is ended first, whichever thread the host destroys the plug-in on.
    stateGuard.stopFlushing();
    // An update still queued would otherwise call handleAsyncUpdate on a destroyed object.
    cancelPendingUpdate();
    stateGuard.onReleased = nullptr;
    parameters.state.removeListener(this);
    for (int i = 0; i < velmor::param::count; ++i)
        parameters.removeParameterListener(velmor::param::id(static_cast<velmor::param::Index>(i)), this);
}

void VelmorSynthAudioProcessor::parameterChanged(const juce::String&, float)
{
    // The release pairs with the acquire in refreshSnapshot, so a block that sees the flag also
    // sees the value stored before it.
    snapshotStale.store(true, std::memory_order_release);
}

void VelmorSynthAudioProcessor::refreshSnapshot() noexcept
{
    // A plain load first: an exchange on every block would cost a locked
    // instruction even when nothing changed.
    if (!snapshotStale.load(std::memory_order_relaxed) && hostTempo == snapshotTempo)
        return;
    // The flag is cleared before the values are read: a change that lands
    // during the read sets it again for the next block.
    snapshotStale.exchange(false, std::memory_order_acq_rel);
    snapshotTempo = hostTempo;
    engine.parameters() = makeVoiceParams();
    arpSettings = makeArpSettings();
}

const juce::String VelmorSynthAudioProcessor::getName() const
{
    return "VELMOR SYNTH Free";
}

void VelmorSynthAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    arpeggiator.prepare(sampleRate);
    snapshotStale.store(true);
    refreshSnapshot();
    preparedBlockSize = juce::jmax(1, maximumExpectedSamplesPerBlock);
    preparedSampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    pieceMidi.ensureSize(pieceMidiBytes);
    jackMidiBlock.ensureSize(pieceMidiBytes + velmor::JackCycleMidi::cycleBytes);
    // Room for a block with the Standalone's JACK input merged in.
    unmappedMidiRoom = static_cast<std::size_t>(pieceMidiBytes + velmor::JackCycleMidi::cycleBytes);
    unmappedMidi.ensureSize(unmappedMidiRoom);
    engine.prepare(sampleRate, preparedBlockSize);
}

void VelmorSynthAudioProcessor::releaseResources() {}

void VelmorSynthAudioProcessor::readHostPosition() noexcept
{
    // Stays -1 when the transport is stopped or gives no position. The tempo, in contrast, keeps
    // its last valid value.
    lastBeatPosition = -1.0;
    auto* head = getPlayHead();
    if (head == nullptr)
        return;
    const auto position = head->getPosition();
    if (!position.hasValue())
        return;
    if (const auto bpm = position->getBpm(); bpm.hasValue() && *bpm > 1.0 && std::isfinite(*bpm))
        hostTempo = *bpm;
    // Negative positions, as in a pre-roll, become 0 because a negative beat means unknown.
    if (position->getIsPlaying())
        if (const auto ppq = position->getPpqPosition(); ppq.hasValue() && std::isfinite(*ppq))
            lastBeatPosition = juce::jmax(0.0, *ppq);
}

// Choices arrive as plain indices and are limited before use: arpOctaves 2 becomes 3 octaves, and
// arpGate 50 becomes 0.5.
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

void VelmorSynthAudioProcessor::renderPiece(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi,
                                            double beatPosition) noexcept
{
    const int numSamples = buffer.getNumSamples();
    onScreenKeys.mergeInto(midi, numSamples);
    arpeggiator.process(midi, numSamples, arpSettings, hostTempo, beatPosition);
    // Keys already sounding when the arpeggiator came on would never get their note-offs.
    if (arpeggiator.justEnabled())
        engine.releaseAllVoices();
    engine.render(buffer, midi);
}

void VelmorSynthAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    const int numSamples = buffer.getNumSamples();
    // The Standalone's JACK input joins what the player brought, each event at
    // its frame within the JACK cycle; mapped controllers from either move
    // their parameters before the engine reads them.
    juce::MidiBuffer& events =
        velmor::standaloneJackMidi().hasEvents() ? withJackMidi(midi, numSamples) : midi;
    applyMidiMapping(events);
    readHostPosition();
    refreshSnapshot();

    // The meter shows the block's peak per side, from what the engine measured
    // of its output; a NaN peak shows as nothing.
    float peak[2] = {};
    const auto meter = [this, &peak]
    {
        for (int i = 0; i < 2; ++i)
            peak[i] = std::max(peak[i], engine.outputPeak(i));
    };
    if (preparedBlockSize <= 0 || numSamples <= preparedBlockSize)
    {
        renderPiece(buffer, events, lastBeatPosition);
        meter();
    }
    else
    {
        // More than the host announced: everything was sized for the announced
        // block, so it is rendered in pieces of that size, each with its own
        // part of the MIDI and its own beat position.
        const int channels = buffer.getNumChannels();
        for (int start = 0; start < numSamples; start += preparedBlockSize)
        {
            const int length = juce::jmin(preparedBlockSize, numSamples - start);
            juce::AudioBuffer<float> piece(buffer.getArrayOfWritePointers(), channels, start, length);
            pieceMidi.clear();
            pieceMidi.addEvents(events, start, length, -start);
            const double beat = lastBeatPosition < 0.0
                                    ? lastBeatPosition
                                    : lastBeatPosition + start / preparedSampleRate * hostTempo / 60.0;
            renderPiece(piece, pieceMidi, beat);
            meter();
        }
    }
    for (int i = 0; i < 2; ++i)
        outputPeak[static_cast<size_t>(i)].store(peak[i], std::memory_order_relaxed);
}

juce::MidiBuffer& VelmorSynthAudioProcessor::withJackMidi(const juce::MidiBuffer& midi,
                                                          int numSamples) noexcept
{
    jackMidiBlock.clear();
    jackMidiBlock.addEvents(midi, 0, -1, 0);
    velmor::standaloneJackMidi().takeBlock(jackMidiBlock, numSamples);
    return jackMidiBlock;
}

float VelmorSynthAudioProcessor::getMeterLevel(bool outputSide, int channel) const
{
    // There is no input to measure, so that side reads as silence.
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

// An instrument layout: any main input is refused, and the output must be mono or stereo.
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
