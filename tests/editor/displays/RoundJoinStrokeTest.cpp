/*
 * Compares a custom polyline stroke with the framework's curved-joint stroke by rendering both and
 * measuring how far their alpha values differ. One helper builds a fixed, awkward line, and
 * another renders a given stroke callback at a given scale, so both strokes get the same canvas,
 * transform and colour. The last test passes a single point and expects an untouched image.
 */
#include "editor/displays/RoundJoinStroke.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Sharp and gentle corners, a reversal and a repeated point.
std::vector<juce::Point<float>> jaggedLine()
{
    // The fixed seed gives the same line on each run, so the tolerances below are met or missed
    // repeatably. The points stay within x 4 to 194.4 and y 10 to 70, inside the 210 by 80 canvas.
    juce::Random random(3);
    std::vector<juce::Point<float>> points;
    for (int i = 0; i < 120; ++i)
        points.push_back({4.0f + float(i) * 1.6f, 40.0f + (random.nextFloat() * 2.0f - 1.0f) * 30.0f});
    // The repeated point makes a segment of zero length, which has no direction to build a joint
    // from.
    points.push_back(points.back());
    points.push_back({points.back().x - 20.0f, points.back().y});
    return points;
}

juce::Image draw(float scale, const std::function<void(juce::Graphics&)>& stroke)
{
    // The image starts transparent, so after drawing in white the alpha of a pixel is its
    // coverage.
    juce::Image image(juce::Image::ARGB, int(210 * scale), int(80 * scale), true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.addTransform(juce::AffineTransform::scale(scale));
    g.setColour(juce::Colours::white);
    stroke(g);
    return image;
}

// The outline must be the one the framework's curved joints draw: only the
// anti-aliased rim may differ a little.
TEST(RoundJoinStroke, MatchesCurvedJointsWithRoundCaps)
{
    const auto points = jaggedLine();
    juce::Path path;
    path.startNewSubPath(points[0]);
    for (size_t i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);

    for (const float scale : {1.0f, 1.3f, 3.0f})
    {
        const auto expected =
            draw(scale,
                 [&](juce::Graphics& g)
                 {
                     g.strokePath(path, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved,
                                                             juce::PathStrokeType::rounded));
                 });
        const auto actual =
            draw(scale, [&](juce::Graphics& g)
                 { displays::strokeWithRoundJoints(g, points.data(), int(points.size()), 2.0f); });

        // A pixel wholly missing or wholly extra would differ by 255 and break the limit of 128.
        // The sum catches many small errors instead, as a share of the expected ink.
        int worst = 0;
        long total = 0, covered = 0;
        for (int y = 0; y < expected.getHeight(); ++y)
            for (int x = 0; x < expected.getWidth(); ++x)
            {
                const int a = expected.getPixelAt(x, y).getAlpha();
                const int diff = std::abs(a - actual.getPixelAt(x, y).getAlpha());
                worst = std::max(worst, diff);
                total += diff;
                covered += a;
            }
        EXPECT_LT(worst, 128) << "scale " << scale;
        EXPECT_LT(double(total) / double(covered), 0.02) << "scale " << scale;
    }
}

TEST(RoundJoinStroke, TooFewPointsDrawNothing)
{
    const juce::Point<float> one[] = {{10.0f, 10.0f}};
    const auto image =
        draw(1.0f, [&](juce::Graphics& g) { displays::strokeWithRoundJoints(g, one, 1, 2.0f); });
    // One point forms no segment, so not even a dot from the round caps may appear.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0);
}
} // namespace
