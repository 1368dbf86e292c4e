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

    // Canvas background between panels, and a section panel.
    EXPECT_EQ(image.getPixelAt(4, 600).getARGB(), 0xff0c0f16u);
    EXPECT_EQ(image.getPixelAt(700, 250 + 100).getARGB(), 0xff161b26u);
}
