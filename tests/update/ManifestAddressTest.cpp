#include "update/ManifestAddress.h"
#include "update/UpdateSettings.h"

#include <gtest/gtest.h>

namespace
{
using manifest_address::nextHop;

const juce::String testAddress{"http://127.0.0.1:8080/updates/latest.json"};

TEST(ManifestAddress, ATestAddressIsPlainHttpTo127001AndNothingElse)
{
    const struct
    {
        const char* address;
        bool loopback;
    } cases[] = {
        {"http://127.0.0.1:8080/latest.json", true},
        {"http://127.0.0.1/latest.json", true},
        {"http://127.0.0.1:8080", true},
        {"http://127.0.0.1", false},
        {"http://127.0.0.1:/latest.json", false},
        {"http://127.0.0.1:8080@example.invalid/latest.json", false},
        {"http://127.0.0.1.example.invalid/latest.json", false},
        {"http://127.0.0.1:80x/latest.json", false},
        {"http://127.0.0.1:1234567/latest.json", false},
        {"http://127.0.0.1:8080\\@example.invalid/", false},
        {"http://127.0.0.1:8080/a b", false},
        {"http://127.0.0.2:8080/latest.json", false},
        {"http://localhost:8080/latest.json", false},
        {"https://127.0.0.1:8080/latest.json", false},
        {"HTTP://127.0.0.1:8080/latest.json", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(manifest_address::isLoopbackTestAddress(c.address), c.loopback) << c.address;
}

TEST(ManifestAddress, EveryHopOfATestAddressStaysOnTheLoopbackAddress)
{
    const struct
    {
        const char* location;
        const char* next; // empty: refused
    } cases[] = {
        {"/moved.json", "http://127.0.0.1:8080/moved.json"},
        {"moved.json", "http://127.0.0.1:8080/updates/moved.json"},
        {"?v=2", "http://127.0.0.1:8080/updates/latest.json?v=2"},
        {" http://127.0.0.1:9000/x.json ", "http://127.0.0.1:9000/x.json"},
        {"http://127.0.0.1/x.json", "http://127.0.0.1/x.json"},
        {"http://example.invalid/latest.json", ""},
        {"http://10.255.255.1/latest.json", ""},
        {"//example.invalid/latest.json", ""},
        {"http://127.0.0.1:8080@example.invalid/latest.json", ""},
        {"https://127.0.0.1:8080/latest.json", ""},
        {"file:///etc/passwd", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextHop(testAddress, testAddress, c.location), juce::String(c.next)) << c.location;

    // The rule is the origin's: a hop from a loopback test address never leaves it,
    // whatever address answered last.
    EXPECT_EQ(nextHop(testAddress, "https://cdn.example/latest.json", "https://cdn.example/2.json"), "");
}

TEST(ManifestAddress, TheRealManifestNeverRedirectsToPlainHttp)
{
    const juce::String real{update_settings::manifestAddress};
    ASSERT_TRUE(real.startsWith("https://"));
    const auto host =
        real.fromFirstOccurrenceOf("https://", false, false).upToFirstOccurrenceOf("/", false, false);
    const struct
    {
        juce::String location;
        juce::String next; // empty: refused
    } cases[] = {
        {"https://cdn.example/latest.json", "https://cdn.example/latest.json"},
        {"HTTPS://cdn.example/latest.json", "HTTPS://cdn.example/latest.json"},
        {"/updates/v2/latest.json", "https://" + host + "/updates/v2/latest.json"},
        {"//cdn.example/latest.json", "https://cdn.example/latest.json"},
        {"http://" + host + "/updates/latest.json", ""},
        {"HTTP://cdn.example/latest.json", ""},
        {"http://127.0.0.1:8080/latest.json", ""},
        {"ftp://cdn.example/latest.json", ""},
        {"file:///etc/passwd", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextHop(real, real, c.location), c.next) << c.location;
    // Not after a first https hop either.
    EXPECT_EQ(nextHop(real, "https://cdn.example/latest.json", "http://cdn.example/latest.json"), "");
}
} // namespace
