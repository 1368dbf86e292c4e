/*
 * Chooses the manifest address: a local one from the environment if its prefix fits, otherwise the
 * built-in one.
 */
#include "UpdateSettings.h"

#include "platform/Platform.h"

namespace update_settings
{
juce::String manifestAddressInUse()
{
    const auto local = platform::environmentVariable("VELMOR_UPDATE_MANIFEST_URL");
    if (local.startsWith("http://127.0.0.1:") || local.startsWith("http://127.0.0.1/"))
        return local;
    return manifestAddress;
}
} // namespace update_settings
