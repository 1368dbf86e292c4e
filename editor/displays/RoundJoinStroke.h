#pragma once

#include <juce_graphics/juce_graphics.h>

namespace displays
{
// Strokes the polyline through `points` with round joints and round end caps in
// the current colour. The outline is the one curved joints give, built as
// bevelled joints plus a dot on each sharp corner: on a noisy wave, where every
// corner is sharp, that costs about half as much as the framework's curved
// joints, which trace each corner's arc in many small steps.
void strokeWithRoundJoints(juce::Graphics& g, const juce::Point<float>* points, int count, float thickness);
} // namespace displays
