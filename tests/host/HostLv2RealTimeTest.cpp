#include "../support/AllocationCounter.h"
#include "HostTestPaths.h"
#include "Lv2TestHost.h"

#include <gtest/gtest.h>

#include <functional>

using namespace host_testing;

// Every value the plug-in reports goes out from its audio thread, where
// nothing may be allocated: not when a host asks for them all, nor in the
// block after a preset load or a state restore, when they all go out at once.
TEST(HostedLv2RealTime, reportingEveryValueAllocatesNothing)
{
    auto host = Lv2TestHost::load();
    ASSERT_NE(host, nullptr);
    host->run();
    const auto state = host->saveState();
    const auto cutoff = juce::String(VELMOR_LV2_URI) + ":cutoff";

    struct Case
    {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"a patch:Get for every value", [&] { host->sendGet(); }},
        {"a patch:Get for one value and a patch:Set",
         [&]
         {
             host->sendGet(cutoff);
             host->sendSet(cutoff, 900.0f);
         }},
        {"the block after a preset load", [&] { ASSERT_TRUE(host->loadPreset("Supersaw")); }},
        {"the block after a state restore", [&] { ASSERT_TRUE(host->restoreState(state)); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        host->forgetAnnounced();
        c.before();
        host->prepareBlock();
        std::size_t allocations = 0;
        {
            const testing_support::ScopedAllocationCount count;
            host->runPlugin();
            allocations = count.count();
        }
        host->readOutput();
        EXPECT_EQ(allocations, 0u);
        EXPECT_FALSE(host->announced().empty());
    }
}
