#include "plugin/JackConnectionMemory.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using velmor::JackConnection;
using velmor::JackConnectionMemory;

namespace
{
using Connections = std::vector<JackConnection>;

// The JACK graph as the backend sees it: its ports' connections, and which
// other ports exist.
struct Graph
{
    Connections connected;
    std::set<juce::String> ports;

    Connections report(JackConnectionMemory& memory) const
    {
        return memory.update(connected, [this](const juce::String& name) { return ports.count(name) > 0; });
    }
};

std::unique_ptr<juce::XmlElement> saved(const char* text)
{
    return juce::parseXML(juce::String(text));
}

const JackConnection keyboard{"midi_in", "a2j:Keyboard [20] (capture): Keys"};
const JackConnection reverb{"out_1", "reverb:in_l"};
const JackConnection system1{"out_1", "system:playback_1"};
} // namespace

// A new client makes again the remembered connections whose far end exists;
// one whose far end is missing is made once a port of that name appears.
TEST(JackConnectionMemory, aRememberedConnectionIsMadeAgainWhenItsFarEndExistsOrAppears)
{
    JackConnectionMemory memory;
    memory.restore(saved("<JACKCONNECTIONS>"
                         "<CONNECTION port=\"out_1\" peer=\"reverb:in_l\"/>"
                         "<CONNECTION port=\"midi_in\" peer=\"a2j:Keyboard [20] (capture): Keys\"/>"
                         "</JACKCONNECTIONS>")
                       .get());
    memory.beginSession();
    Graph graph{{system1}, {"system:playback_1", "reverb:in_l"}};
    EXPECT_EQ(graph.report(memory), Connections{reverb});
    graph.connected.push_back(reverb);
    EXPECT_TRUE(graph.report(memory).empty()) << "made already";
    EXPECT_TRUE(graph.report(memory).empty());

    graph.ports.insert(keyboard.peer);
    EXPECT_EQ(graph.report(memory), Connections{keyboard});
    graph.connected.push_back(keyboard);
    EXPECT_TRUE(graph.report(memory).empty());

    // A client that closes and opens again (the device reopened) makes them all.
    memory.beginSession();
    Graph reopened{{}, graph.ports};
    const auto again = reopened.report(memory);
    EXPECT_EQ(std::set<juce::String>({again.at(0).peer, again.at(1).peer, again.at(2).peer}),
              std::set<juce::String>({system1.peer, reverb.peer, keyboard.peer}));
}

// Undone by hand while both ends exist: forgotten. Gone with its far end (that
// client quit, which JACK shows as a disconnection first and the port's
// removal a moment later): kept for when it comes back.
TEST(JackConnectionMemory, aConnectionUndoneByHandIsForgottenAndOneWhoseFarEndQuitIsKept)
{
    JackConnectionMemory memory;
    memory.beginSession();
    Graph graph{{system1, reverb, keyboard}, {system1.peer, reverb.peer, keyboard.peer}};
    EXPECT_TRUE(graph.report(memory).empty());
    EXPECT_EQ(memory.remembered().size(), 3u);

    // Undone by hand: the next report, or the client's last, forgets it.
    graph.connected = {reverb, keyboard};
    EXPECT_TRUE(graph.report(memory).empty());
    EXPECT_TRUE(graph.report(memory).empty()) << "not made again";
    EXPECT_EQ(memory.remembered(), (Connections{reverb, keyboard}));

    // The keyboard's client quits: seen disconnected, then its port goes.
    graph.connected = {reverb};
    EXPECT_TRUE(graph.report(memory).empty());
    graph.ports.erase(keyboard.peer);
    EXPECT_TRUE(graph.report(memory).empty());
    EXPECT_EQ(memory.remembered(), (Connections{reverb, keyboard}));

    graph.ports.insert(keyboard.peer);
    EXPECT_EQ(graph.report(memory), Connections{keyboard});
    // The connection could not be made (a port of another type by that name):
    // it is not tried again and again, and is forgotten.
    EXPECT_TRUE(graph.report(memory).empty());
    EXPECT_TRUE(graph.report(memory).empty());
    EXPECT_EQ(memory.remembered(), Connections{reverb});

    // Undone just before the client closes: its last report forgets it.
    graph.connected = {};
    EXPECT_TRUE(
        memory
            .update(
                graph.connected, [&](const juce::String& n) { return graph.ports.count(n) > 0; }, true)
            .empty());
    EXPECT_TRUE(memory.remembered().empty());
}

// What is kept in the settings comes back as it was; what a hand-edited or
// damaged file holds beside it is left out, and no file makes it grow without
// end.
TEST(JackConnectionMemory, theSettingsKeepTheConnectionsAndNothingAFileMakesUp)
{
    JackConnectionMemory memory;
    memory.beginSession();
    Graph{{system1, keyboard}, {system1.peer, keyboard.peer}}.report(memory);
    const auto xml = memory.toXml();
    JackConnectionMemory restored;
    restored.restore(juce::parseXML(xml->toString()).get());
    EXPECT_EQ(restored.remembered(), (Connections{system1, keyboard}));

    struct Case
    {
        const char* what;
        const char* text;
        Connections expected;
    };
    const Case cases[] = {
        {"another root", "<CONNECTIONS><CONNECTION port=\"out_1\" peer=\"reverb:in_l\"/></CONNECTIONS>", {}},
        {"no far end", "<JACKCONNECTIONS><CONNECTION port=\"out_1\"/></JACKCONNECTIONS>", {}},
        {"a far end without its client",
         "<JACKCONNECTIONS><CONNECTION port=\"out_1\" peer=\"playback_1\"/></JACKCONNECTIONS>",
         {}},
        {"a full name for its own port",
         "<JACKCONNECTIONS><CONNECTION port=\"me:out_1\" peer=\"reverb:in_l\"/></JACKCONNECTIONS>",
         {}},
        {"the same twice, and other elements",
         "<JACKCONNECTIONS><CONNECTION port=\"out_1\" peer=\"reverb:in_l\"/><X/>"
         "<CONNECTION port=\"out_1\" peer=\"reverb:in_l\"/></JACKCONNECTIONS>",
         {reverb}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        JackConnectionMemory m;
        m.restore(saved(c.text).get());
        EXPECT_EQ(m.remembered(), c.expected);
    }

    juce::XmlElement many("JACKCONNECTIONS");
    for (int i = 0; i < 5000; ++i)
    {
        auto* item = many.createNewChildElement("CONNECTION");
        item->setAttribute("port", "out_1");
        item->setAttribute("peer", "client" + juce::String(i) + ":in");
    }
    JackConnectionMemory bounded;
    bounded.restore(&many);
    EXPECT_EQ(bounded.remembered().size(), JackConnectionMemory::maxConnections);
    bounded.restore(nullptr);
    EXPECT_TRUE(bounded.remembered().empty());
}
