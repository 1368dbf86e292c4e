#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The few operating-system services the plug-in needs, behind one small layer:
// the Windows calls on Windows, portable equivalents elsewhere.
namespace platform
{
// The user's roaming application-data folder (CSIDL_APPDATA on Windows,
// ~/.config on Linux, ~/Library on macOS).
juce::File userApplicationDataFolder();

// "Ardek/VELMOR SYNTH Free" under the application-data folder, where the user
// preset, favourites and window files live. Tests redirect it, either in
// process with setSettingsFolderOverride or for child processes (a host that
// loads the bundle) with the environment variable VELMOR_SETTINGS_DIR, so that
// no test ever touches the real user's files.
juce::File settingsFolder();
void setSettingsFolderOverride(const juce::File& folder);
void clearSettingsFolderOverride();

// Empty when the variable is not set.
juce::String environmentVariable(const juce::String& name);
// Tells a variable set to an empty value from one that is not set at all.
std::optional<juce::String> environmentVariableIfSet(const juce::String& name);

// Sets or removes a variable of this process's environment, which the getters
// above and child processes then see. False when the system refused.
bool setEnvironmentVariable(const juce::String& name, const juce::String& value);
bool unsetEnvironmentVariable(const juce::String& name);

// A monotonic high-resolution clock in milliseconds.
double highResolutionMilliseconds() noexcept;

// Keeps the module that contains this code loaded for the rest of the process,
// so that a worker thread left running at shutdown never executes unmapped code.
bool pinCurrentModule() noexcept;

// Opens an address in the user's default browser. On Linux the opener
// (xdg-open, found on PATH) gets the address as its own argument and no shell
// ever sees it; the call does not wait for the browser. False when no opener
// could be started. Callers check the address first: this only launches.
bool openInDefaultBrowser(const juce::String& address);
} // namespace platform
