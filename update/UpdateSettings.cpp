/*
 * Picks the address the release check reads: a loopback test address from the environment,
 * otherwise the fixed manifest address.
 */
#include "UpdateSettings.h"

#include "ManifestAddress.h"

#include "platform/Platform.h"

namespace update_settings
{
juce::String manifestAddressInUse()
{
    const auto local = platform::environmentVariable("VELMOR_UPDATE_MANIFEST_URL");
    if (manifest_address::isLoopbackTestAddress(local))
        return local;
    return manifestAddress;
}
} // namespace update_settings
