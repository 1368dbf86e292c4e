#pragma once

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <functional>
#include <string>
#include <vector>
#if !JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace testing_support
{
// What a settings file may be instead of a small, regular, well-formed file,
// made from a valid document of the reader's own (one whose root has a closing
// tag). `readable` marks the two cases that must still read: the valid file,
// directly and through a link.
struct SettingsFileCase
{
    const char* what;
    std::function<void(const juce::File& file, const juce::File& elsewhere)> make;
    bool readable;
};

inline std::vector<SettingsFileCase> settingsFileCases(const std::string& valid)
{
    const auto write = [](const juce::File& to, const std::string& text)
    { ASSERT_TRUE(to.replaceWithData(text.data(), text.size())); };
#if !JUCE_WINDOWS
    const auto link = [](const juce::File& at, const juce::String& target)
    { ASSERT_EQ(::symlink(target.toRawUTF8(), at.getFullPathName().toRawUTF8()), 0); };
    const auto fifo = [](const juce::File& at)
    { ASSERT_EQ(::mkfifo(at.getFullPathName().toRawUTF8(), 0600), 0); };
#endif
    const auto deep = [valid]
    {
        std::string nested;
        for (int i = 0; i < 100000; ++i)
            nested += "<a>";
        for (int i = 0; i < 100000; ++i)
            nested += "</a>";
        return std::string(valid).insert(valid.rfind("</"), nested);
    };
    using F = const juce::File&;
    return
    {
        {"a valid file", [=](F file, F) { write(file, valid); }, true},
#if !JUCE_WINDOWS
            // Links, FIFOs and devices as POSIX systems have them.
            {"a link to a valid file",
             [=](F file, F elsewhere)
             {
                 write(elsewhere, valid);
                 link(file, elsewhere.getFullPathName());
             },
             true},
            {"a FIFO", [=](F file, F) { fifo(file); }, false},
            {"a link to a FIFO",
             [=](F file, F elsewhere)
             {
                 fifo(elsewhere);
                 link(file, elsewhere.getFullPathName());
             },
             false},
            {"a link to /dev/zero", [=](F file, F) { link(file, "/dev/zero"); }, false},
#endif
            {"nested 100,000 deep", [=](F file, F) { write(file, deep()); }, false},
            {"valid, but 16 MiB long", [=](F file, F) { write(file, valid + std::string(16 << 20, ' ')); },
             false},
            {"a NUL byte after the root", [=](F file, F) { write(file, valid + std::string(1, '\0')); },
             false},
            {"a NUL byte inside the root's closing tag",
             [=](F file, F) { write(file, std::string(valid).insert(valid.rfind("</") + 3, 1, '\0')); },
             false},
            {"cut inside the root's closing tag",
             [=](F file, F) { write(file, valid.substr(0, valid.rfind("</") + 3)); }, false},
            {"a directory", [](F file, F) { ASSERT_TRUE(file.createDirectory()); }, false},
    };
}

// Removes whatever a case made, links and pipes included.
inline void removeSettingsFileCase(const juce::File& file, const juce::File& elsewhere)
{
    for (const auto& f : {file, elsewhere})
    {
#if !JUCE_WINDOWS
        ::unlink(f.getFullPathName().toRawUTF8());
#endif
        f.deleteRecursively();
    }
}
} // namespace testing_support
