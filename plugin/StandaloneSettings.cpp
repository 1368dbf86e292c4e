#include "StandaloneSettings.h"

#include "../platform/FileBackup.h"
#include "../presets/SettingsXml.h"

namespace velmor
{
namespace
{
// The root element of the framework's XML settings files; a file with another
// root reads as empty there and is written over on quit.
constexpr const char* settingsRoot = "PROPERTIES";
} // namespace

bool prepareStandaloneSettingsFile(const juce::File& file)
{
    const auto settings = readSettingsXml(file);
    if (settings.xml != nullptr && settings.xml->hasTagName(settingsRoot))
        return true;
    // Nothing there, or a link that leads nowhere: the framework reads nothing.
    if (!file.exists())
        return true;

    if (const auto backup = platform::moveAsideToBackup(file))
    {
        juce::Logger::outputDebugString("The settings file \"" + file.getFullPathName() +
                                        "\" could not be read; it is kept as \"" + backup->getFileName() +
                                        "\" and the default settings are used.");
        return true;
    }
    juce::Logger::outputDebugString("The settings file \"" + file.getFullPathName() +
                                    "\" could not be read nor moved aside; the default settings are used "
                                    "and nothing is saved this time.");
    return false;
}
} // namespace velmor
