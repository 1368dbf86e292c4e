#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// The user's own presets, kept in one "UserPresets.xml" shared by every plug-in
// instance on the machine. Message thread only.
class UserPresetStore
{
public:
    explicit UserPresetStore(juce::AudioProcessorValueTreeState& parameterState);

    juce::File getUserPresetsFile() const;
    juce::File getBackupFile() const;

    void reload();
    // Refuses (false) to replace an unreadable file of which no backup could be made.
    bool saveToFile();
    bool savePreset(const juce::String& name);
    bool deletePreset(const juce::String& name);
    bool loadPreset(const juce::String& name, const juce::StringArray& excludedIds);

    juce::StringArray getPresetNames() const;
    // The "PARAMS" of the first preset of that name; invalid when there is none.
    juce::ValueTree getPresetState(const juce::String& name) const;

private:
    // The file's presets when it parses as "UserPresets"; nothing when it is
    // missing or unreadable.
    std::optional<juce::ValueTree> readFile() const;
    bool isUnreadableFile() const;
    bool backUpUnreadableFile() const;
    // Picks up presets that other instances wrote since this one last read the file.
    void mergeFromDisk();
    bool removePresetsNamed(const juce::String& name);

    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree tree;
};
