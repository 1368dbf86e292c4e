#pragma once

// The maker's web address, set once as the plug-in's company website in
// cmake/VelmorPlugin.cmake; the VST3 factory reports the same value to hosts.
namespace velmor
{
inline constexpr const char* makerWebsite = JucePlugin_ManufacturerWebsite;
} // namespace velmor
