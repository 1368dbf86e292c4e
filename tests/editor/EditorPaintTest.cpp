#include "EditorFixture.h"

#include <gtest/gtest.h>

using testing_support::EditorFixture;

// Paints the editor at design size. Set VELMOR_EDITOR_PNG to a file name to
// keep the picture for a look.
TEST(EditorPaint, PaintsTheCanvasAtDesignSize)
{
    EditorFixture f;
    f.editor->setSize(1480, 936);
    f.tick(3);
    const auto image = f.paint();
    ASSERT_EQ(image.getWidth(), 1480);

    if (const auto path = platform::environmentVariable("VELMOR_EDITOR_PNG"); path.isNotEmpty())
    {
        juce::File file(path);
        file.deleteFile();
        juce::FileOutputStream out(file);
        juce::PNGImageFormat().writeImageToStream(image, out);
    }

    // Background between the panels; each panel with its accent strip on top.
    EXPECT_EQ(image.getPixelAt(4, 600).getARGB(), 0xff0c0f16u);
    for (const auto& s : f.editor->getSections().getSections())
    {
        const auto b = s->bounds;
        EXPECT_EQ(image.getPixelAt(b.getCentreX(), b.getY() + 1), s->accent) << s->title;
        EXPECT_EQ(image.getPixelAt(b.getX() + 4, b.getBottom() - 8).getARGB(), 0xff161b26u) << s->title;
    }

    // The title is drawn in white somewhere along its line.
    bool titleInk = false;
    for (int x = 16; x < 248 && !titleInk; ++x)
        titleInk = image.getPixelAt(x, 23).getBrightness() > 0.9f;
    EXPECT_TRUE(titleInk);
}
