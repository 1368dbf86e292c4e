/*
 * Decides where a redirect may lead. nextHop makes the location absolute by working on the text
 * alone, then applies the rule set by the address the fetch began with. A refused hop comes back
 * as an empty string, which the caller must test for before fetching.
 */
#include "ManifestAddress.h"

namespace manifest_address
{
namespace
{
const juce::String loopbackPrefix{"http://127.0.0.1"};

// A scheme starts with a letter and has no slash before its colon, so "a/b:c" counts as a relative
// path.
bool hasScheme(const juce::String& address)
{
    const auto colon = address.indexOfChar(':');
    if (colon <= 0 || !juce::CharacterFunctions::isLetter(address[0]))
        return false;
    for (int i = 1; i < colon; ++i)
        if (!(juce::CharacterFunctions::isLetterOrDigit(address[i]) || address[i] == '+' ||
              address[i] == '-' || address[i] == '.'))
            return false;
    return true;
}

// "scheme://authority" of an absolute address.
juce::String originOf(const juce::String& address)
{
    // Expects an absolute address; the search for the end starts after the "//" so that those
    // slashes do not count.
    const auto authorityStart = address.indexOf("//") + 2;
    const auto end = address.indexOfAnyOf("/?#", authorityStart);
    return end < 0 ? address : address.substring(0, end);
}

juce::String resolve(const juce::String& current, const juce::String& location)
{
    if (hasScheme(location))
        return location;
    // Only the scheme is missing here, so it is taken from the current address.
    if (location.startsWith("//"))
        return current.upToFirstOccurrenceOf(":", true, false) + location;
    const auto base = current.upToFirstOccurrenceOf("#", false, false);
    if (location.startsWith("/"))
        return originOf(base) + location;
    const auto path = base.upToFirstOccurrenceOf("?", false, false);
    if (location.startsWith("?"))
        return path + location;
    const auto origin = originOf(path);
    // From "/a/b?x=1" the location "c" leads to "/a/c". An address with no path gets a slash after
    // its host.
    const auto directory =
        path.length() > origin.length() ? path.upToLastOccurrenceOf("/", true, false) : origin + "/";
    return directory + location;
}
} // namespace

bool isLoopbackTestAddress(const juce::String& address)
{
    if (!address.startsWith(loopbackPrefix))
        return false;
    // Nothing that a client might read as a separator or a second address.
    for (auto p = address.getCharPointer(); !p.isEmpty(); ++p)
        if (*p <= ' ' || *p == '\\' || *p == 0x7f)
            return false;

    const auto rest = address.substring(loopbackPrefix.length());
    const auto authorityEnd = rest.indexOfAnyOf("/?#");
    const auto port = authorityEnd < 0 ? rest : rest.substring(0, authorityEnd);
    // With no port a path must follow at once. Otherwise what follows the host must be a colon and
    // one to five digits, so a longer host name or an "@" fails.
    if (port.isEmpty())
        return authorityEnd == 0 && rest[0] == '/';
    return port[0] == ':' && port.length() >= 2 && port.length() <= 6 &&
           port.substring(1).containsOnly("0123456789");
}

juce::String nextHop(const juce::String& origin, const juce::String& current, const juce::String& location)
{
    const auto trimmed = location.trim();
    if (trimmed.isEmpty())
        return {};
    const auto target = resolve(current, trimmed);
    // The test is made on the resolved target, so a relative location meets the same rule as an
    // absolute one.
    const bool allowed = isLoopbackTestAddress(origin) ? isLoopbackTestAddress(target)
                                                       : target.startsWithIgnoreCase("https://");
    return allowed ? target : juce::String();
}
} // namespace manifest_address
