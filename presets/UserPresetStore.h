#pragma once

#include "../plugin/StateGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

// The user's own presets, kept in one "UserPresets.xml" shared by every plug-in
// instance on the machine. Message thread only.
class UserPresetStore
{
public:
    explicit UserPresetStore(velmor::StateGuard& guardToUse);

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
    // A save (a preset to store under `name`) or a delete (no preset).
    struct Change
    {
        juce::String name;
        juce::ValueTree preset;
    };

    // Picks up presets that other instances wrote since this one last read the file.
    void mergeFromDisk();
    void apply(const Change& change);
    bool removePresetsNamed(const juce::String& name);

    velmor::StateGuard& guard;
    juce::AudioProcessorValueTreeState& parameters;
    juce::ValueTree tree;
    // Saves and deletes not yet written to the file, oldest first.
    std::vector<Change> unsavedChanges;
};
