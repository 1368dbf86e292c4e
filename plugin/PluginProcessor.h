#pragma once

#include "../presets/ABCompare.h"
#include "../presets/FactoryBank.h"
#include "../presets/UserPresetStore.h"
#include "../synth/Arpeggiator.h"
#include "../synth/MidiRoom.h"
#include "../synth/SynthEngine.h"
#include "../synth/VoiceParams.h"
#include "MeterSource.h"
#include "MidiMapping.h"
#include "OnScreenKeys.h"
#include "ParameterIds.h"
#include "ParameterState.h"
#include "PresetRef.h"
#include "StateGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <atomic>

class VelmorSynthAudioProcessor : public juce::AudioProcessor,
                                  public MeterSource,
                                  public juce::AsyncUpdater,
                                  public juce::ValueTree::Listener,
                                  private juce::AudioProcessorValueTreeState::Listener
{
public:
    VelmorSynthAudioProcessor();
    ~VelmorSynthAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    float getMeterLevel(bool outputSide, int channel) const override;

    // Plain-unit snapshot of every parameter in engine units, easy macros applied.
    synth::VoiceParams makeVoiceParams() const noexcept;

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    // Anything off the audio thread that reads or writes the state tree or the
    // undo history holds a velmor::StateGuard::Scope of this.
    velmor::StateGuard& getStateGuard() noexcept { return stateGuard; }
    juce::UndoManager& getUndoManager() noexcept { return undoManager; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return onScreenKeys.getState(); }
    const SynthEngine& getEngine() const noexcept { return engine; }
    const Arpeggiator& getArpeggiator() const noexcept { return arpeggiator; }
    // Repeatable renders for tests, benchmarks and the renderer: seeds the
    // voices and the arpeggiator's Random mode. The plug-in itself never calls it.
    void setRandomSeed(juce::int64 seed)
    {
        engine.setRandomSeed(seed);
        arpeggiator.seedRandom(seed + 1);
    }
    UserPresetStore& getUserPresets() noexcept { return userPresets; }
    velmor::ABCompare& getABCompare() noexcept { return abCompare; }
    double getHostTempo() const noexcept { return hostTempo; }
    // Beat position handed to the arpeggiator in the last block; -1 when unknown.
    double getLastBeatPosition() const noexcept { return lastBeatPosition; }

    // Loads a user preset (keep-set untouched) as one undo step "Preset" and makes
    // it the current preset.
    bool loadUserPreset(const juce::String& name);
    // Makes a just-saved user preset current without reloading its values.
    void markUserPreset(const juce::String& name);
    // The undoable A/B switch, one undo step "A/B".
    void toggleAB();
    // Undo and redo under the parameter state's lock, which a host thread saving
    // or restoring the state may hold.
    bool undo();
    bool redo();
    // What the editor shows, read under the same lock: a restore on a host
    // thread clears the history and rewrites the tree meanwhile.
    bool canUndo();
    bool canRedo();
    velmor::PresetRef currentPresetRef();

    // Which controller moves which parameter; learning and forgetting on the
    // message thread, read by the audio thread without locks.
    velmor::MidiMapping& getMidiMapping() noexcept { return midiMapping; }
    // Sets the parameter to its default as one undo step "Reset" (message thread).
    void resetToDefault(velmor::param::Index index);
    // Writes the mapping to the file new instances start from; false when it
    // could not be written.
    bool saveMappingAsDefault();

private:
    void handleAsyncUpdate() override;
    void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeRedirected(juce::ValueTree& tree) override;

    float raw(velmor::param::Index index) const noexcept
    {
        return rawValues[static_cast<size_t>(index)]->load(std::memory_order_relaxed);
    }
    ArpSettings makeArpSettings() const noexcept;
    // Any thread, after the parameter's value is stored: the next block reads
    // the parameters again.
    void parameterChanged(const juce::String&, float) override;
    // The engine's snapshot and the arpeggiator's settings, read again only
    // after a parameter or the host's tempo changed: reading every parameter
    // touches as many cache lines, which a short block pays for every time.
    void refreshSnapshot() noexcept;
    void readHostPosition() noexcept;
    // Moves the parameters that the block's controllers are mapped to, before
    // the block is rendered, and keeps the learn's controller; a mapped
    // controller is then taken out of the MIDI, so that mapping CC 1 or 64
    // takes away their own meaning.
    void applyMidiMapping(juce::MidiBuffer& midi) noexcept;
    void moveMappedParameter(velmor::param::Index index, float normalised) noexcept;
    void removeMappedControllers(juce::MidiBuffer& midi) noexcept;
    // One piece of a block: keyboard, arpeggiator and render.
    void renderPiece(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, double beatPosition) noexcept;
    juce::MidiBuffer& withJackMidi(const juce::MidiBuffer& midi, int numSamples) noexcept;
    void publishPresetReference();
    // Host notifications wait until the parameter state's lock is released and
    // go out on the message thread.
    enum HostChange
    {
        programChange = 1,
        nonParameterChange = 2
    };
    void notifyHost(int changes);
    void sendPendingHostNotifications();
    // Only a bank index may become the program the host sees.
    void takeProgramFromReference();

    velmor::OnScreenKeys onScreenKeys;
    juce::UndoManager undoManager;
    velmor::ParameterState parameters;
    velmor::StateGuard stateGuard;
    double hostTempo = 120.0;
    std::atomic<bool> snapshotStale{true};
    double snapshotTempo = 0.0;
    ArpSettings arpSettings;
    double lastBeatPosition = -1.0;
    std::atomic<bool> restoringState{false};
    std::atomic<int> pendingProgram{-1};
    std::atomic<int> pendingHostChanges{0};
    SynthEngine engine;
    Arpeggiator arpeggiator;
    UserPresetStore userPresets;
    std::atomic<int> currentProgram{0};
    velmor::ABCompare abCompare;
    std::array<std::atomic<float>, 2> outputPeak{};
    std::array<std::atomic<float>*, velmor::param::count> rawValues{};
    std::array<juce::RangedAudioParameter*, velmor::param::count> rangedParameters{};
    velmor::MidiMapping midiMapping;
    // The block's events without the mapped controllers, reserved in prepare.
    juce::MidiBuffer unmappedMidi;
    std::size_t unmappedMidiRoom = 0;
    // A block longer than announced is rendered in pieces of the announced size.
    static constexpr int pieceMidiBytes = static_cast<int>(maxBlockMidiBytes);
    int preparedBlockSize = 0;
    double preparedSampleRate = 48000.0;
    juce::MidiBuffer pieceMidi;
    // A block with MIDI from the Standalone's JACK input: the player's events
    // and the cycle's share, reserved for both.
    juce::MidiBuffer jackMidiBlock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VelmorSynthAudioProcessor)
};
