#pragma once

#include <juce_core/juce_core.h>

// Where the release check looks and where the notice sends the user. The one
// place these addresses are set.
namespace update_settings
{
// The shared manifest of the maker's products; this edition reads "synth" -> "free".
inline constexpr const char* manifestAddress = "https://www.ardek.com/updates/latest.json";
// The download page, offered in test mode where no manifest supplies one.
inline constexpr const char* downloadPage = "https://www.ardek.com/velmor-synth-free/";

inline constexpr const char* productKey = "synth";
inline constexpr const char* productName = "VELMOR SYNTH Free";
inline constexpr const char* currentVersion = "1.0.0";

// Tests (and a host that loads the bundle for a test) point the check at a
// server on this machine through VELMOR_UPDATE_MANIFEST_URL. Only plain http
// on 127.0.0.1 is taken, so the variable can never send the check elsewhere.
juce::String manifestAddressInUse();
} // namespace update_settings
