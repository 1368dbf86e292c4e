#include "RoundJoinStroke.h"

namespace displays
{
void strokeWithRoundJoints(juce::Graphics& g, const juce::Point<float>* points, int count, float thickness)
{
    if (count < 2)
        return;
    juce::Path line;
    line.preallocateSpace(3 * count + 3);
    line.startNewSubPath(points[0]);
    for (int i = 1; i < count; ++i)
        line.lineTo(points[i]);
    g.strokePath(
        line, juce::PathStrokeType(thickness, juce::PathStrokeType::beveled, juce::PathStrokeType::rounded));

    // A bevel cuts the corner's arc by r (1 - cos(turn / 2)); below a 45 degree
    // turn that is under a tenth of the radius, too little to see.
    constexpr float cosSharpTurn = 0.7071f;
    const float r = thickness / 2.0f;
    juce::Path dots;
    // Repeated points make no corner of their own: compare each corner's way in
    // and way out between distinct points.
    juce::Point<float> in;
    for (int i = 1; i < count; ++i)
    {
        const auto out = points[i] - points[i - 1];
        if (out.isOrigin())
            continue;
        const float lengths = in.getDistanceFromOrigin() * out.getDistanceFromOrigin();
        if (lengths > 0.0f && in.getDotProduct(out) < cosSharpTurn * lengths)
            dots.addEllipse(points[i - 1].x - r, points[i - 1].y - r, thickness, thickness);
        in = out;
    }
    if (!dots.isEmpty())
        g.fillPath(dots);
}
} // namespace displays
