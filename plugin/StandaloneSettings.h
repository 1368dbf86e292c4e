#pragma once

#include <juce_core/juce_core.h>

// The Standalone app's own settings file (its audio and MIDI devices and the
// plug-in's last state). The framework reads it with its lenient parser, which
// would wait forever on a pipe, read a device without end, recurse once per
// nesting level and read a damaged file in part, and writes it back on quit.
namespace velmor
{
// Called by the framework's Standalone app (see cmake/juce-patches) before it
// first reads `file`. Leaves a missing file and a readable, well-formed settings
// file as they are; moves anything else at that name to its first free backup
// name, so that the app starts with its defaults and the user's file is kept.
// False when such a file could not be moved aside: the app then must neither
// read nor write that name.
bool prepareStandaloneSettingsFile(const juce::File& file);

// Where the app keeps that file: "Standalone.settings" in the settings folder
// beside the user presets. The framework's place for it, `formerFile`
// (~/.config/VELMOR SYNTH Free.settings on Linux), is read once: while the new
// file does not exist, a readable settings file there is copied to it. The
// former file itself is never changed, moved or removed.
juce::File standaloneSettingsFile(const juce::File& formerFile);
} // namespace velmor
