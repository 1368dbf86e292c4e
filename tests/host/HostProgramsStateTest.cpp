/*
 * Drives the built plug-in through the host API and compares what comes back in the XML of its
 * saved state. One test selects a program and looks for that program's values in the save, another
 * passes a state along a chain of instances, and the last edits the saved document by hand to fill
 * the inactive A/B slot. Each instance receives its state through restore and is judged by a later
 * save or by its parameter values, so a setting lost on either side of the round trip shows up.
 */
#include "HostState.h"
#include "HostedPlugin.h"

using namespace host_testing;

namespace
{
// Reads a plain, not normalised, value from the PARAMS child. A missing PARAMS or parameter gives
// -1.0e9, far outside the tolerance around any literal the tests expect, so absence fails the
// check instead of passing as zero.
double savedValue(const juce::XmlElement& velmorState, const juce::String& id)
{
    const auto* params = velmorState.getChildByName("PARAMS");
    const auto* param = params == nullptr ? nullptr : params->getChildByAttribute("id", id);
    return param == nullptr ? -1.0e9 : param->getDoubleAttribute("value", -1.0e9);
}

} // namespace

TEST(HostedPluginState, programChangeLoadsTheBankRecord)
{
    auto plugin = loadPlugin();
    ASSERT_NE(plugin, nullptr);
    if (plugin->getNumPrograms() < 2)
        GTEST_SKIP() << "needs the factory bank";
    EXPECT_EQ(plugin->getCurrentProgram(), 0);
    // Moves resonance away from the program's value first; the 0.0 expected further down then
    // proves that the program change overwrote an edit.
    setNormalised(*plugin, "resonance", 0.9f);

    plugin->setCurrentProgram(1);
    EXPECT_EQ(plugin->getCurrentProgram(), 1);
    EXPECT_EQ(plugin->getProgramName(1), "Simple Saw");

    // Hosts may change programs from any thread; off the plug-in's message
    // thread the preset reference follows once its message loop has run.
    auto state = HostState(save(*plugin)).velmor();
    // Each turn runs the message loop for 20 ms and saves afresh, so 500 turns give up after
    // roughly ten seconds. A null document ends the loop early and is reported by the assertion
    // below.
    for (int i = 0; i < 500 && state != nullptr &&
                    state->getChildByName("PARAMS")->getIntAttribute("presetProgram") != 1;
         ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
        state = HostState(save(*plugin)).velmor();
    }
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getIntAttribute("currentProgram"), 1);
    EXPECT_EQ(state->getChildByName("PARAMS")->getIntAttribute("presetProgram"), 1);
    EXPECT_NEAR(savedValue(*state, "cutoff"), 6000.0, 0.5);
    EXPECT_NEAR(savedValue(*state, "resonance"), 0.0, 1e-3);
    EXPECT_NEAR(savedValue(*state, "a_release"), 200.0, 0.01);
    EXPECT_NEAR(savedValue(*state, "amp_gain"), 2.5, 1e-3);

    auto second = loadPlugin();
    ASSERT_NE(second, nullptr);
    restore(*second, save(*plugin));
    EXPECT_EQ(second->getCurrentProgram(), 1);
}

TEST(HostedPluginState, stateRestoredIntoAnotherInstanceSavesTheSameSettings)
{
    auto first = loadPlugin();
    ASSERT_NE(first, nullptr);
    const std::pair<const char*, float> edits[] = {{"cutoff", 0.31f}, {"filter_type", 1.0f}, {"volume", 0.8f},
                                                   {"octave", 1.0f},  {"arp_on", 1.0f},      {"glide", 0.4f}};
    for (const auto& [id, v] : edits)
        setNormalised(*first, id, v);
    const auto saved = save(*first);

    auto second = loadPlugin();
    ASSERT_NE(second, nullptr);
    restore(*second, saved);

    const auto& a = first->getParameters();
    const auto& b = second->getParameters();
    // The loop below pairs parameters by index, so the counts must agree before it starts.
    ASSERT_EQ(a.size(), b.size());
    for (int i = 0; i < a.size(); ++i)
        EXPECT_NEAR(b[i]->getValue(), a[i]->getValue(), 1e-5f) << a[i]->getName(64);

    const auto firstDoc = HostState(saved).velmor();
    const auto secondSaved = save(*second);
    const auto secondDoc = HostState(secondSaved).velmor();
    ASSERT_NE(firstDoc, nullptr);
    ASSERT_NE(secondDoc, nullptr);
    // Only PARAMS and the program number are compared here, because the restore has filled the
    // second slot and the whole documents may differ.
    EXPECT_EQ(secondDoc->getChildByName("PARAMS")->toString(),
              firstDoc->getChildByName("PARAMS")->toString());
    EXPECT_EQ(secondDoc->getIntAttribute("currentProgram"), firstDoc->getIntAttribute("currentProgram"));

    // Once restored (which fills the other A/B slot), saving is stable.
    auto third = loadPlugin();
    ASSERT_NE(third, nullptr);
    restore(*third, secondSaved);
    const auto thirdDoc = HostState(save(*third)).velmor();
    ASSERT_NE(thirdDoc, nullptr);
    EXPECT_EQ(thirdDoc->toString(), secondDoc->toString());
}

TEST(HostedPluginState, abSlotAndInactiveSettingsSurviveTheHost)
{
    auto first = loadPlugin();
    ASSERT_NE(first, nullptr);
    setNormalised(*first, "cutoff", 0.2f);
    const HostState original(save(*first));
    auto doc = original.velmor();
    ASSERT_NE(doc, nullptr);

    // Slot B active, and A holding a different sound under a user preset name.
    doc->setAttribute("abSlot", 1);
    auto* inactive = doc->getChildByName("ABInactive");
    ASSERT_NE(inactive, nullptr);
    // Copying the active PARAMS gives the snapshot a complete parameter set, of which only three
    // details are then changed. The raw pointer is not leaked: addChildElement hands ownership to
    // the parent element.
    auto* snapshot = new juce::XmlElement(*doc->getChildByName("PARAMS"));
    snapshot->setAttribute("presetProgram", -1);
    snapshot->setAttribute("presetUser", "Other Sound");
    snapshot->getChildByAttribute("id", "cutoff")->setAttribute("value", 1234.0);
    inactive->addChildElement(snapshot);

    auto second = loadPlugin();
    ASSERT_NE(second, nullptr);
    restore(*second, original.with(*doc));
    // The active slot must keep its own cutoff; the 1234.0 placed in the inactive snapshot must
    // not leak into it.
    EXPECT_NEAR(findParameter(*second, "cutoff")->getValue(), 0.2f, 1e-4f);

    // Saved again, through a third instance, the slot and the other settings remain.
    auto third = loadPlugin();
    ASSERT_NE(third, nullptr);
    restore(*third, save(*second));
    const auto after = HostState(save(*third)).velmor();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->getIntAttribute("abSlot"), 1);
    const auto* kept = after->getChildByName("ABInactive")->getChildByName("PARAMS");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->getStringAttribute("presetUser"), "Other Sound");
    EXPECT_EQ(kept->getIntAttribute("presetProgram"), -1);
    EXPECT_NEAR(kept->getChildByAttribute("id", "cutoff")->getDoubleAttribute("value"), 1234.0, 1e-3);
    EXPECT_NEAR(savedValue(*after, "cutoff"), savedValue(*doc, "cutoff"), 1e-3);
}
