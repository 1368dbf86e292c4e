#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The "url" of a manifest comes from the network and ends up on a command line
// of the desktop's opener, so it is opened only in a shape that cannot mean
// anything but a web page.
namespace download_link
{
// Launches an address; true when an opener was started.
using Opener = std::function<bool(const juce::String&)>;

// An absolute https address with a host (letters, digits, dots, hyphens, or a
// bracketed IPv6 literal) and an optional numeric port, no user name, made of
// printable ASCII without white space, quotes, $, backquote or backslash.
bool isSafe(const juce::String& address);

// Opens the address when it is safe; a refused address starts nothing.
bool open(const juce::String& address, const Opener& opener);
// The same through the platform's browser opener.
bool open(const juce::String& address);
} // namespace download_link
