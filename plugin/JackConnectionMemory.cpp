/*
 * Remembers which JACK ports were connected, so that connections can be made again when the far
 * end returns or a new session starts. Saved names come in through restore; each update then
 * compares them with the connections that exist now, returns those the caller should make and
 * forgets those undone by hand. toXml writes the list back. A mutex guards the entries in each
 * method.
 */
#include "JackConnectionMemory.h"

#include <algorithm>

namespace velmor
{
namespace
{
constexpr const char* rootTag = "JACKCONNECTIONS";
constexpr const char* connectionTag = "CONNECTION";

// A JACK port name is "client:port", at most jack_port_name_size() (320) bytes.
bool plausiblePortName(const juce::String& name, bool full)
{
    // 320 includes the terminating zero, so 319 bytes is the longest name accepted.
    return name.isNotEmpty() && name.getNumBytesAsUTF8() < 320 && name.containsChar(':') == full;
}
} // namespace

void JackConnectionMemory::restore(const juce::XmlElement* saved)
{
    const std::lock_guard<std::mutex> lock(mutex);
    // Clearing comes first, so null or an element with another tag leaves an empty memory, not the
    // old entries.
    entries.clear();
    if (saved == nullptr || !saved->hasTagName(rootTag))
        return;
    for (const auto* item : saved->getChildWithTagNameIterator(connectionTag))
    {
        JackConnection connection{item->getStringAttribute("port"), item->getStringAttribute("peer")};
        if (!plausiblePortName(connection.port, false) || !plausiblePortName(connection.peer, true))
            continue;
        const bool known = std::any_of(entries.begin(), entries.end(),
                                       [&](const Entry& e) { return e.connection == connection; });
        if (!known)
            entries.push_back({std::move(connection), false, false});
        if (entries.size() >= maxConnections)
            break;
    }
}

// Saves only the names. An entry marked undone is still written, so an update with `closing` set
// has to come first if a fresh cut is to be left out.
std::unique_ptr<juce::XmlElement> JackConnectionMemory::toXml() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    auto xml = std::make_unique<juce::XmlElement>(rootTag);
    for (const auto& entry : entries)
    {
        auto* item = xml->createNewChildElement(connectionTag);
        item->setAttribute("port", entry.connection.port);
        item->setAttribute("peer", entry.connection.peer);
    }
    return xml;
}

// Makes the next update ask again for connections whose far end exists, instead of taking their
// absence for a cut by hand.
void JackConnectionMemory::beginSession()
{
    const std::lock_guard<std::mutex> lock(mutex);
    for (auto& entry : entries)
        entry.peerSeen = false;
}

std::vector<JackConnection>
JackConnectionMemory::update(const std::vector<JackConnection>& current,
                             const std::function<bool(const juce::String&)>& portExists, bool closing)
{
    // `portExists` runs with this mutex held, so it must not call back into this object.
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<JackConnection> toMake;
    std::vector<Entry> kept;
    for (auto& entry : entries)
    {
        const bool connected = std::find(current.begin(), current.end(), entry.connection) != current.end();
        const bool exists = connected || portExists(entry.connection.peer);
        if (connected || !exists)
        {
            kept.push_back({entry.connection, exists, false});
        }
        else if (!entry.peerSeen)
        {
            // The far end is back (or this is a new client): connect again.
            toMake.push_back(entry.connection);
            // Marked as seen at once, so it is asked for only once. If it is still absent in the
            // next two reports while the far end exists, it is dropped.
            kept.push_back({entry.connection, true, false});
        }
        else if (!entry.undone && !closing)
        {
            // Both ends exist and the connection is gone: undone by hand,
            // unless the far end's client is quitting. The next report tells.
            kept.push_back({entry.connection, true, true});
        }
    }
    for (const auto& connection : current)
    {
        const bool known =
            std::any_of(kept.begin(), kept.end(), [&](const Entry& e) { return e.connection == connection; });
        // Remembered entries were kept first, so a full list turns away new connections, not old
        // ones.
        if (!known && kept.size() < maxConnections)
            kept.push_back({connection, true, false});
    }
    // Entries that no branch kept are forgotten here: those already marked undone, and with
    // `closing` also those just found cut, as no later report could confirm them.
    entries = std::move(kept);
    return toMake;
}

std::vector<JackConnection> JackConnectionMemory::remembered() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<JackConnection> result;
    result.reserve(entries.size());
    for (const auto& entry : entries)
        result.push_back(entry.connection);
    return result;
}

JackConnectionMemory& standaloneJackConnections()
{
    static JackConnectionMemory instance;
    return instance;
}
} // namespace velmor
