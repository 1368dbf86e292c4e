#pragma once

#include "../plugin/MidiMapping.h"

#include <juce_data_structures/juce_data_structures.h>

// The controller mapping as it is saved: a "MidiMapping" child of the plug-in
// state (which older versions skip) and the file "MidiMapping.xml" in the
// settings folder that new instances start from. Both hold one "Controller"
// element per mapped parameter:
//   <MidiMapping><Controller param="cutoff" cc="74"/></MidiMapping>
namespace velmor::midi_mapping
{
inline const juce::Identifier treeType{"MidiMapping"};

juce::ValueTree toTree(const MidiMapping::Entries& entries);
// Whatever is not a known parameter with a controller 0..119 is skipped; a
// parameter named twice keeps its first controller.
MidiMapping::Entries fromTree(const juce::ValueTree& tree);

// "MidiMapping.xml" in the settings folder.
juce::File defaultFile();
// Empty when the file is missing, damaged or not a mapping.
MidiMapping::Entries readFile(const juce::File& file);
// Replaces the file, verified, under the settings lock. A file that holds
// anything else than a mapping this program wrote is backed up first; one that
// cannot be read or backed up is left alone, and the result is false.
bool writeFile(const juce::File& file, const MidiMapping::Entries& entries);
} // namespace velmor::midi_mapping
