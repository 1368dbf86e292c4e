#include "StandaloneSettings.h"

#include "../platform/FileBackup.h"
#include "../platform/Platform.h"
#include "../platform/SafeFile.h"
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

juce::File standaloneSettingsFile(const juce::File& formerFile)
{
    const auto folder = platform::settingsFolder();
    const auto file = folder.getChildFile("Standalone.settings");
    // The framework writes the file without making its folder.
    if (!folder.isDirectory() && !folder.createDirectory())
        juce::Logger::outputDebugString("The settings folder \"" + folder.getFullPathName() +
                                        "\" could not be made; the app's settings are not kept.");
    if (file.exists() || file.isSymbolicLink() || formerFile == file)
        return file;
    const auto former = readSettingsXml(formerFile);
    if (former.xml == nullptr || !former.xml->hasTagName(settingsRoot))
        return file;
    // Never over anything that appeared at that name meanwhile.
    if (platform::createFileVerified(file, former.text.data(), former.text.size()) ==
        platform::CreateResult::failed)
        juce::Logger::outputDebugString("The settings in \"" + formerFile.getFullPathName() +
                                        "\" could not be copied to \"" + file.getFullPathName() + "\".");
    return file;
}
} // namespace velmor
