/*
 * Reads a settings file and then parses it, keeping the two outcomes apart so callers can tell
 * unreadable from malformed.
 */
#include "SettingsXml.h"

#include "XmlCheck.h"

namespace velmor
{
SettingsXml readSettingsXml(const juce::File& file)
{
    SettingsXml settings;
    if (file == juce::File())
        return settings;
    settings.read = platform::readWholeFile(file, settings.text, platform::settingsFileLimit);
    if (settings.read == platform::ReadResult::ok)
        settings.xml = parseCheckedXml(settings.text);
    return settings;
}
} // namespace velmor
