#include "HostTestPaths.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace host_testing;

// An LV2 host such as Ardour knows a parameter's value only from what the
// plug-in reports. These tests play that host and check that it learns every
// value the plug-in holds, at each point where it could have lost track.
namespace
{
juce::String property(const char* id)
{
    return juce::String(VELMOR_LV2_URI) + ":" + id;
}

bool sameValue(float a, float b)
{
    return std::abs(a - b) <= 1.0e-4f * std::max(1.0f, std::abs(b));
}

// Every writable property was reported, at the value the plug-in saves.
void expectEveryValueAnnounced(Lv2TestHost& host)
{
    const auto saved = host.valuesInSavedState();
    ASSERT_EQ(host.properties().size(), 59);
    for (const auto& uri : host.properties())
    {
        SCOPED_TRACE(uri.toStdString());
        const auto reference = saved.find(uri);
        ASSERT_TRUE(reference != saved.end()) << "not in the saved state";
        const auto heard = host.announced().find(uri);
        ASSERT_TRUE(heard != host.announced().end()) << "never reported";
        EXPECT_TRUE(sameValue(heard->second, reference->second))
            << "reported " << heard->second << ", holds " << reference->second;
    }
}

std::vector<Lv2TestHost::StateItem> stateWithEdits()
{
    auto source = Lv2TestHost::load();
    if (source == nullptr)
        return {};
    source->sendSet(property("cutoff"), 1234.0f);
    source->sendSet(property("filter_type"), 3.0f);
    source->sendSet(property("resonance"), 0.7f);
    source->run();
    return source->saveState();
}
} // namespace

TEST(HostedLv2Values, theHostLearnsEveryValue)
{
    struct Case
    {
        const char* when;
        std::function<void(Lv2TestHost&)> step; // null: nothing after instantiation
        std::function<void(const std::map<juce::String, float>&)> check;
    };
    const auto restored = stateWithEdits();
    ASSERT_FALSE(restored.empty());
    const Case cases[] = {
        {"after instantiation", nullptr, nullptr},
        {"after a patch:Get", [](Lv2TestHost& host) { host.sendGet(); }, nullptr},
        {"after loading a factory preset",
         [](Lv2TestHost& host) { ASSERT_TRUE(host.loadPreset("Supersaw")); },
         [](const std::map<juce::String, float>& heard)
         {
             // What the bank gives this preset, in plain units.
             EXPECT_TRUE(sameValue(heard.at(property("cutoff")), 6000.0f));
             EXPECT_EQ(heard.at(property("osc2_semi")), 12.0f);
             EXPECT_EQ(heard.at(property("unison")), 6.0f);
             EXPECT_TRUE(sameValue(heard.at(property("unison_detune")), 25.0f));
         }},
        {"after a state restore", [&](Lv2TestHost& host) { ASSERT_TRUE(host.restoreState(restored)); },
         [](const std::map<juce::String, float>& heard)
         {
             EXPECT_TRUE(sameValue(heard.at(property("cutoff")), 1234.0f));
             EXPECT_EQ(heard.at(property("filter_type")), 3.0f);
             EXPECT_TRUE(sameValue(heard.at(property("resonance")), 0.7f));
         }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.when);
        auto host = Lv2TestHost::load();
        ASSERT_NE(host, nullptr);
        if (c.step != nullptr)
        {
            // The host has had its first block; from here it must hear every
            // value again, not only those that changed.
            host->run();
            host->forgetAnnounced();
            c.step(*host);
        }
        host->run();
        expectEveryValueAnnounced(*host);
        if (c.check != nullptr && host->announced().size() == 59u)
            c.check(host->announced());
    }
}

TEST(HostedLv2Values, aFactoryPresetChangesWhatTheHostShows)
{
    auto host = Lv2TestHost::load();
    ASSERT_NE(host, nullptr);
    host->run();
    const auto before = host->announced();
    ASSERT_EQ(before.size(), 59u);
    ASSERT_TRUE(host->loadPreset("Supersaw"));
    host->run();
    int changed = 0;
    for (const auto& [uri, value] : host->announced())
        if (!sameValue(value, before.at(uri)))
            ++changed;
    EXPECT_GE(changed, 5);
}

TEST(HostedLv2Values, aPatchGetForOnePropertyAnswersThatOne)
{
    auto host = Lv2TestHost::load();
    ASSERT_NE(host, nullptr);
    host->sendSet(property("cutoff"), 640.0f);
    host->run();
    host->forgetAnnounced();

    host->sendGet(property("cutoff"));
    host->run();
    ASSERT_EQ(host->announced().size(), 1u);
    EXPECT_TRUE(sameValue(host->announced().at(property("cutoff")), 640.0f));

    // A property the plug-in does not have is no reason to answer.
    host->forgetAnnounced();
    host->sendGet(property("no_such_parameter"));
    host->run();
    EXPECT_TRUE(host->announced().empty());
}

// A host whose output buffer is smaller than the plug-in asks for still hears
// every value: what does not fit in one block follows in the next ones.
TEST(HostedLv2Values, valuesThatDoNotFitFollowInLaterBlocks)
{
    auto host = Lv2TestHost::load(48000.0, 512, 1024);
    ASSERT_NE(host, nullptr);
    for (int block = 0; block < 20; ++block)
        host->run();
    expectEveryValueAnnounced(*host);
}

// A value the plug-in does not take as the host sent it is reported back, so
// the host shows what the plug-in plays, not what it asked for.
TEST(HostedLv2Values, aValueThePluginAdjustsIsReportedBack)
{
    struct Case
    {
        const char* id;
        float sent;
        float held;
    };
    const Case cases[] = {{"filter_type", 2.4f, 2.0f},    // a choice between two steps
                          {"osc1_wave", 7.0f, 3.0f},      // past the last choice
                          {"cutoff", 50000.0f, 20000.0f}, // past the top of the range
                          {"resonance", -5.0f, 0.0f},     // below the bottom
                          {"resonance", 35.57f, 35.6f}};  // between two steps of 0.1 %
    auto host = Lv2TestHost::load();
    ASSERT_NE(host, nullptr);
    host->run();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        host->forgetAnnounced();
        host->sendSet(property(c.id), c.sent);
        host->run();
        const auto heard = host->announced().find(property(c.id));
        ASSERT_TRUE(heard != host->announced().end()) << "not reported back";
        EXPECT_TRUE(sameValue(heard->second, c.held)) << "reported " << heard->second;
        EXPECT_TRUE(sameValue(host->valuesInSavedState().at(property(c.id)), c.held));
    }
}

// A value the plug-in takes as sent is not echoed: a host may count what the
// plug-in reports as the plug-in's own change.
TEST(HostedLv2Values, aValueTakenAsSentIsNotEchoed)
{
    auto host = Lv2TestHost::load();
    ASSERT_NE(host, nullptr);
    host->run();
    host->forgetAnnounced();
    for (const float cutoff : {20.0f, 440.0f, 1234.5f, 7777.0f, 19999.0f})
        host->sendSet(property("cutoff"), cutoff);
    host->sendSet(property("filter_type"), 1.0f);
    host->sendSet(property("resonance"), 35.5f); // on its 0.1 % grid
    host->run();
    for (const auto& [uri, value] : host->announced())
        ADD_FAILURE() << uri << " echoed as " << value;
}
