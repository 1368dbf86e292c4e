#include "HangBound.h"
#include "HostileSettingsFiles.h"
#include "StateTestSupport.h"

#include "editor/frame/WindowSettings.h"

using namespace testing_support;

// "Window.xml" as anything but a small, regular, well-formed file: each is
// read promptly (a hang ends the test run with a failure) and counts as absent,
// so the editor opens at its default scale.
TEST(WindowSettings, anUnreadableFileCountsAsAbsentAndNeverBlocks)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Window.xml");
    const auto elsewhere = settings.file("elsewhere.xml");
    const auto cases = settingsFileCases(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmorWindow scale=\"0.8\"></VelmorWindow>\r\n");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make(file, elsewhere);
        std::optional<double> scale = -1.0;
        finishesWithin(std::chrono::seconds(30), std::string("reading Window.xml as ") + c.what,
                       [&] { scale = window_settings::readScale(file); });
        EXPECT_EQ(scale, c.readable ? std::optional<double>(0.8) : std::nullopt);
        removeSettingsFileCase(file, elsewhere);
    }
}
