#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// "Window.xml": the editor scale the user last chose, the width divided by the
// design width, as the attribute "scale" of the root element "VelmorWindow".
namespace window_settings
{
constexpr double minimumScale = 0.5;
constexpr double maximumScale = 1.3;

// The saved scale when the file parses and its root element (whatever its name)
// carries a "scale" within 0.5 to 1.3; nothing otherwise.
std::optional<double> readScale(const juce::File& file);

// Replaces the file with one holding this scale, creating its folder first.
bool writeScale(const juce::File& file, double scale);
} // namespace window_settings
