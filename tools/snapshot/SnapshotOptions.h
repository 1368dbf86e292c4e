#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

// The command line of velmor-snapshot.
struct SnapshotOptions
{
    juce::String program;                 // a program number or name; empty: program 0
    juce::String outPath;                 // the PNG to write
    std::optional<double> scale;          // editor width / 1480
    std::optional<juce::Point<int>> size; // editor size in pixels
    double displayScale = 1.0;            // the host's display scale (setScaleFactor)
    std::vector<int> notes;               // MIDI notes held while the ticks run
    int ticks = 6;                        // editor timer ticks before painting
    int releasedTicks = 0;                // then ticks with the notes released
    bool menu = false;                    // paint the preset menu open
    bool panel = false;                   // open the preset panel
    juce::String panelPage;               // its page (a category or "My Presets"); empty: the program's
    juce::String userPreset;              // saved (in a private folder) and loaded as a user preset
    bool updateNotice = false;            // show the update notice (test mode, no network)
    juce::String controlMenu;             // a parameter ID: its control's menu painted open
    juce::String learn;                   // a parameter ID: its control waits for a controller
    std::vector<std::pair<juce::String, int>> mappings; // parameter ID, controller
    bool help = false;
};

// Nothing, with the reason in error, when the command line is not usable.
std::optional<SnapshotOptions> parseSnapshotOptions(const juce::StringArray& args, juce::String& error);

juce::String snapshotUsage();
