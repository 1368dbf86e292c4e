#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <mutex>
#include <vector>

namespace velmor
{
// One connection of the Standalone's JACK client: its own port by short name
// ("out_1", "midi_in") and the other end by full name ("system:playback_1").
struct JackConnection
{
    juce::String port;
    juce::String peer;

    bool operator==(const JackConnection& other) const { return port == other.port && peer == other.peer; }
};

// The connections of the Standalone's JACK ports, remembered across restarts
// with its device settings. The JACK backend reports what it sees; a connection
// whose far end is gone stays remembered and is made again once a port of that
// name exists, and one undone by hand while both ends exist is forgotten.
// Which of the two happened is told one report later, or when the client
// closes: a client that quits has its ports disconnected first and removed a
// moment after, so a connection seen gone while its far end still exists may
// be one whose far end is about to go.
// Called on the message thread (the backend's close may come from JACK's).
class JackConnectionMemory
{
public:
    // At most this many are kept, so that a settings file cannot grow it
    // without end.
    static constexpr size_t maxConnections = 256;

    void restore(const juce::XmlElement* saved);
    std::unique_ptr<juce::XmlElement> toXml() const;

    // A new client: every remembered connection whose far end exists is due to
    // be made again.
    void beginSession();

    // `current` holds every connection the client's ports have now; `portExists`
    // tells whether a port of that full name is registered; `closing` when this
    // is the client's last look before it closes. Returns the remembered
    // connections to make now.
    std::vector<JackConnection> update(const std::vector<JackConnection>& current,
                                       const std::function<bool(const juce::String&)>& portExists,
                                       bool closing = false);

    std::vector<JackConnection> remembered() const;

private:
    struct Entry
    {
        JackConnection connection;
        // The far end existed when last looked at: its absence since then is a
        // connection undone, not one waiting for its peer.
        bool peerSeen = false;
        // Seen undone while both ends existed: forgotten at the next report
        // unless its far end has gone by then.
        bool undone = false;
    };

    mutable std::mutex mutex;
    std::vector<Entry> entries;
};

// The one instance the Standalone's JACK backend and its settings share.
JackConnectionMemory& standaloneJackConnections();
} // namespace velmor
