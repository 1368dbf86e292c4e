#pragma once

#include <juce_core/juce_core.h>

// Which addresses the release check may fetch from. A test address (plain http
// on 127.0.0.1) keeps every hop of its redirects on this machine; any other
// address is https and stays https, so no redirect can strip the encryption.
namespace manifest_address
{
// Plain http to 127.0.0.1, with or without a port, and nothing that could name
// another host (such as user information before an "@").
bool isLoopbackTestAddress(const juce::String& address);

// The address a redirect from current leads to, with a relative location
// resolved against current; empty when the hop is refused. origin is the
// address the fetch began with, and decides the rule for every hop.
juce::String nextHop(const juce::String& origin, const juce::String& current, const juce::String& location);
} // namespace manifest_address
