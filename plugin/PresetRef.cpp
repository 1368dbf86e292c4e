/*
 * Keeps the preset reference as two tree properties; writes are undoable only when an undo manager
 * is passed.
 */
#include "PresetRef.h"

namespace velmor
{
PresetRef readPresetRef(const juce::ValueTree& tree)
{
    // Without the program property, a stored name is ignored.
    if (!tree.hasProperty(presetProgramId))
        return {PresetRef::none, {}};
    return {static_cast<int>(tree.getProperty(presetProgramId)), tree.getProperty(presetUserId).toString()};
}

void writePresetRef(const PresetRef& ref, juce::ValueTree& tree, juce::UndoManager* undoManager)
{
    tree.setProperty(presetUserId, ref.userName, undoManager);
    tree.setProperty(presetProgramId, ref.program, undoManager);
}
} // namespace velmor
