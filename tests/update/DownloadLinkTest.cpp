#include "update/DownloadLink.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace
{
// Addresses a hostile manifest might offer; none of them may reach an opener.
const char* const hostileAddresses[] = {
    "https://example.com/\"; touch /tmp/velmor-pwned; \"",
    "https://example.com/'$(touch /tmp/velmor-pwned)'",
    "https://example.com/$(touch${IFS}/tmp/velmor-pwned)",
    "https://example.com/`touch /tmp/velmor-pwned`",
    "https://example.com/;touch /tmp/velmor-pwned",
    "https://example.com;touch/tmp/velmor-pwned",
    "https://example.com/\ntouch /tmp/velmor-pwned",
    "https://example.com/\r\n",
    "https://example.com/a\\b",
    "https://example.com/\t",
    "javascript:alert(1)",
    "file:///etc/passwd",
    "http://example.com/",
    "//example.com/",
    "https://",
    "https:///path",
    "https://user@example.com/",
    "https://-example.com/",
    "https://exa_mple.com/",
    "https://example.com:80x/",
    "https://example.com:/",
    "https://[::1/",
    "https://ex\xc3\xa4mple.com/",
    "",
};

const char* const plainAddresses[] = {
    "https://example.com",       "https://www.example.com/velmor/download?edition=free&os=win#top",
    "HTTPS://Example.COM/",      "https://example.com:8443/get",
    "https://[2001:db8::1]/get", "https://example.com/a;b|c&d=(e)<f>",
};

TEST(DownloadLink, OnlyPlainHttpsAddressesReachTheOpener)
{
    juce::StringArray opened;
    const download_link::Opener opener = [&](const juce::String& address)
    {
        opened.add(address);
        return true;
    };
    for (const auto* address : hostileAddresses)
    {
        const auto text = juce::String::fromUTF8(address);
        EXPECT_FALSE(download_link::isSafe(text)) << address;
        EXPECT_FALSE(download_link::open(text, opener)) << address;
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.joinIntoString(" | ");

    for (const auto* address : plainAddresses)
    {
        EXPECT_TRUE(download_link::isSafe(address)) << address;
        EXPECT_TRUE(download_link::open(address, opener)) << address;
    }
    EXPECT_EQ(opened, juce::StringArray(plainAddresses, (int)std::size(plainAddresses)));
}

#if JUCE_LINUX
// The opener found on PATH is Linux's way; Windows hands the address to the
// shell's ShellExecuteW, which no stand-in on PATH can take the place of.
// The platform opener, run against a stand-in xdg-open that records its
// arguments: a refused address starts nothing and leaves no file behind, and a
// plain one arrives as exactly one argument, untouched by any shell.
TEST(DownloadLink, ThePlatformOpenerGetsTheAddressAsOneArgument)
{
    const auto folder = juce::File::createTempFile("velmor-opener");
    ASSERT_TRUE(folder.createDirectory());
    const auto record = folder.getChildFile("opened.txt");
    const auto pwned = juce::File("/tmp/velmor-pwned");
    pwned.deleteFile();
    const auto fake = folder.getChildFile("xdg-open");
    ASSERT_TRUE(fake.replaceWithText("#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" >> '" +
                                         record.getFullPathName() + "'\n",
                                     false, false, "\n"));
    ASSERT_TRUE(fake.setExecutePermission(true));

    const auto oldPath = platform::environmentVariable("PATH");
    setenv("PATH", (folder.getFullPathName() + ":/usr/bin:/bin").toRawUTF8(), 1);

    for (const auto* address : hostileAddresses)
        EXPECT_FALSE(download_link::open(juce::String::fromUTF8(address))) << address;

    const juce::String plain = "https://example.com/a;b|c&d=(e)<f>";
    EXPECT_TRUE(download_link::open(plain));
    // The opener runs detached; give it a moment to write, a long one on a busy machine.
    const auto expected = "1|" + plain;
    for (int i = 0; i < 1000 && record.loadFileAsString() != expected; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", oldPath.toRawUTF8(), 1);

    EXPECT_EQ(record.loadFileAsString(), expected);
    EXPECT_FALSE(pwned.exists());
    folder.deleteRecursively();
}

TEST(DownloadLink, WithoutAnOpenerOnThePathNothingIsStarted)
{
    const auto oldPath = platform::environmentVariable("PATH");
    const auto empty = juce::File::createTempFile("velmor-empty-path");
    ASSERT_TRUE(empty.createDirectory());
    setenv("PATH", empty.getFullPathName().toRawUTF8(), 1);
    EXPECT_FALSE(platform::openInDefaultBrowser("https://example.com/"));
    setenv("PATH", oldPath.toRawUTF8(), 1);
    empty.deleteRecursively();
}
#endif
} // namespace
