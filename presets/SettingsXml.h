#pragma once

#include "../platform/SafeFile.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

// The one way a small settings file ("Window.xml", "Favorites.xml") is read:
// a regular file of at most platform::settingsFileLimit bytes, parsed only
// when it is well-formed as a whole (isWellFormedXml).
namespace velmor
{
struct SettingsXml
{
    platform::ReadResult read = platform::ReadResult::missing;
    std::string text;                      // the file's bytes when read is ok
    std::unique_ptr<juce::XmlElement> xml; // set only when read is ok and the text is well-formed
};

SettingsXml readSettingsXml(const juce::File& file);
} // namespace velmor
