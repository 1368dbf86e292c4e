#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace velmor
{
// Which preset is current, kept on the root of the parameter state tree so
// that undo, A/B snapshots and the saved state carry it along with the values.
struct PresetRef
{
    static constexpr int userPreset = -1;
    static constexpr int none = -2;

    int program = none; // bank index, userPreset or none
    juce::String userName;
};

inline const juce::Identifier presetProgramId{"presetProgram"};
inline const juce::Identifier presetUserId{"presetUser"};

PresetRef readPresetRef(const juce::ValueTree& tree);

// Writes "presetUser" first, then "presetProgram", so a listener that reacts to
// the program always sees the matching name.
void writePresetRef(const PresetRef& ref, juce::ValueTree& tree, juce::UndoManager* undoManager);
} // namespace velmor
