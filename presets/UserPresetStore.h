#pragma once

#include "../plugin/StateGuard.h"
#include "UserPresetFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <unordered_map>
#include <vector>

// The user's own presets, kept in one "UserPresets.xml" shared by every plug-in
// instance on the machine. Message thread only.
//
// Every write is a read-merge-write under a lock shared by all processes: the
// file is read (once), this instance's unwritten saves and deletes go on top,
// and the result replaces the file through a verified write. An unreadable
// file is first copied to a backup of its own (platform::backUpFile). A failed
// write leaves the file and its backups as they were and keeps the change in
// memory for the next write.
class UserPresetStore
{
public:
    explicit UserPresetStore(velmor::StateGuard& guardToUse);

    juce::File getUserPresetsFile() const;

    void reload();
    // Refuses (false) to replace an unreadable file of which no backup could be made.
    bool saveToFile();
    // Names are trimmed alike by saves, loads and deletes. savePreset refuses a
    // name that velmor::isAcceptablePresetName refuses (false, nothing written);
    // presets already stored under such names still load and delete.
    bool savePreset(const juce::String& name);
    // Succeeds when the name is no longer stored afterwards, also when another
    // instance deleted it first; false only when the file could not be written.
    bool deletePreset(const juce::String& name);
    bool loadPreset(const juce::String& name, const juce::StringArray& excludedIds);

    juce::StringArray getPresetNames() const;
    // The "PARAMS" of the first preset of that name; invalid when there is none.
    juce::ValueTree getPresetState(const juce::String& name) const;

private:
    // A save (a preset to store under `name`) or a delete (no preset).
    struct Change
    {
        juce::String name;
        std::optional<velmor::StoredElement> preset;
    };

    struct DiskContent;
    DiskContent readFile() const;
    bool backUp() const;
    bool commit(Change change);
    // Writes the merged list; with `always` false, only when that changes the file.
    bool writeMerged(bool always);
    bool applyUnsavedChanges();
    bool apply(const Change& change);
    bool removePresetsNamed(const juce::String& name);
    const velmor::StoredElement* findPreset(const juce::String& name) const;

    velmor::StateGuard& guard;
    juce::AudioProcessorValueTreeState& parameters;
    std::vector<velmor::StoredElement> elements;
    // Saves and deletes not yet written to the file, oldest first.
    std::vector<Change> unsavedChanges;
    // Where the first preset of each trimmed name lies; rebuilt by the first
    // lookup after a change, so that reading every preset of a large library
    // does not search it once per preset.
    mutable std::unordered_map<juce::String, std::size_t> firstPresetNamed;
};
