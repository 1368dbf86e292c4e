#pragma once

#include "platform/Platform.h"

#include <juce_core/juce_core.h>

// A settings folder of the benchmark's own, so that no measurement reads or
// writes the user's presets or window settings.
struct PrivateSettings
{
    PrivateSettings()
        : folder(juce::File::getSpecialLocation(juce::File::tempDirectory)
                     .getChildFile("velmor-bench-settings-" + juce::Uuid().toString()))
    {
        // Made here: the framework's file writers do not create a missing folder.
        folder.createDirectory();
        platform::setSettingsFolderOverride(folder);
    }
    ~PrivateSettings()
    {
        platform::clearSettingsFolderOverride();
        folder.deleteRecursively();
    }
    const juce::File folder;
};
