#include "HangBound.h"
#include "StateTestSupport.h"

#include "editor/frame/WindowSettings.h"

#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace
{
std::string deeplyNested(int depth)
{
    std::string text = "<VelmorWindow scale=\"1.0\">";
    for (int i = 0; i < depth; ++i)
        text += "<a>";
    for (int i = 0; i < depth; ++i)
        text += "</a>";
    return text + "</VelmorWindow>";
}
} // namespace

// "Window.xml" as anything but a small, regular, well-formed file: each is
// read promptly (a hang ends the test run with a failure) and counts as absent,
// so the editor opens at its default scale.
TEST(WindowSettings, anUnreadableFileCountsAsAbsentAndNeverBlocks)
{
    const ScopedSettingsFolder settings;
    const auto file = settings.file("Window.xml");
    const auto elsewhere = settings.file("elsewhere.xml");
    const std::string valid =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VelmorWindow scale=\"0.8\"/>\r\n";
    const auto write = [](const juce::File& to, const std::string& text)
    { ASSERT_TRUE(to.replaceWithData(text.data(), text.size())); };
    const auto symlinkTo = [&](const char* target)
    { ASSERT_EQ(::symlink(target, file.getFullPathName().toRawUTF8()), 0); };

    struct Case
    {
        const char* what;
        std::function<void()> make;
        std::optional<double> scale;
    };
    const Case cases[] = {
        {"a valid file", [&] { write(file, valid); }, 0.8},
        {"a link to a valid file",
         [&]
         {
             write(elsewhere, valid);
             symlinkTo(elsewhere.getFullPathName().toRawUTF8());
         },
         0.8},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.getFullPathName().toRawUTF8(), 0600), 0); }, std::nullopt},
        {"a link to /dev/zero", [&] { symlinkTo("/dev/zero"); }, std::nullopt},
        {"a link to a FIFO",
         [&]
         {
             ASSERT_EQ(::mkfifo(elsewhere.getFullPathName().toRawUTF8(), 0600), 0);
             symlinkTo(elsewhere.getFullPathName().toRawUTF8());
         },
         std::nullopt},
        {"nested 100,000 deep", [&] { write(file, deeplyNested(100000)); }, std::nullopt},
        {"16 MiB, valid but far too large",
         [&] { write(file, "<VelmorWindow scale=\"0.8\"/>" + std::string(16 << 20, ' ')); }, std::nullopt},
        {"a NUL byte after the root", [&] { write(file, valid + std::string(1, '\0')); }, std::nullopt},
        {"a NUL byte inside the value",
         [&] { write(file, std::string("<VelmorWindow scale=\"0.8\0\"/>", 28)); }, std::nullopt},
        {"cut inside the closing of its only tag", [&] { write(file, "<VelmorWindow scale=\"0.8\"/"); },
         std::nullopt},
        {"a directory", [&] { ASSERT_TRUE(file.createDirectory()); }, std::nullopt},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.make();
        std::optional<double> scale = -1.0;
        finishesWithin(std::chrono::seconds(30), std::string("reading Window.xml as ") + c.what,
                       [&] { scale = window_settings::readScale(file); });
        EXPECT_EQ(scale, c.scale);
        ::unlink(file.getFullPathName().toRawUTF8());
        file.deleteRecursively();
        elsewhere.deleteFile();
    }
}
