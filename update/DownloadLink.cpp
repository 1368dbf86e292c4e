/*
 * Lets an address reach an opener only after a chain of text checks has passed. The character
 * filter covers the whole address first; then the scheme, authority, port and host are cut out and
 * tested in turn. The shorter open supplies the platform's browser opener and goes through the
 * same gate.
 */
#include "DownloadLink.h"

#include "platform/Platform.h"

namespace download_link
{
namespace
{
bool isForbiddenCharacter(juce::juce_wchar c)
{
    if (c <= 0x20 || c >= 0x7f)
        return true;
    return c == '"' || c == '\'' || c == '$' || c == '`' || c == '\\';
}

bool isHostCharacter(juce::juce_wchar c)
{
    // isLetterOrDigit can accept letters beyond ASCII. The character filter in isSafe has refused
    // those already, so the host check depends on running after it.
    return juce::CharacterFunctions::isLetterOrDigit(c) || c == '.' || c == '-';
}

bool isValidHost(const juce::String& host)
{
    if (host.startsWithChar('['))
        return host.length() > 2 && host.endsWithChar(']') &&
               host.substring(1, host.length() - 1).containsOnly("0123456789abcdefABCDEF:.");
    if (host.isEmpty() || host.startsWithChar('.') || host.startsWithChar('-'))
        return false;
    for (const auto c : host)
        if (!isHostCharacter(c))
            return false;
    return true;
}
} // namespace

bool isSafe(const juce::String& address)
{
    for (const auto c : address)
        if (isForbiddenCharacter(c))
            return false;

    const juce::String scheme = "https://";
    if (!address.startsWithIgnoreCase(scheme))
        return false;

    const auto rest = address.substring(scheme.length());
    const auto authorityEnd = rest.indexOfAnyOf("/?#");
    const auto authority = authorityEnd < 0 ? rest : rest.substring(0, authorityEnd);
    if (authority.containsChar('@'))
        return false;

    auto host = authority;
    // A port follows the last colon, except inside a bracketed IPv6 host.
    const auto colon = authority.lastIndexOfChar(':');
    // In [::1] the last colon comes before the bracket, so there is no port; in [::1]:80 it comes
    // after, and 80 is cut off.
    if (colon >= 0 && colon > authority.lastIndexOfChar(']'))
    {
        const auto port = authority.substring(colon + 1);
        if (port.isEmpty() || !port.containsOnly("0123456789") || port.length() > 5)
            return false;
        host = authority.substring(0, colon);
    }
    return isValidHost(host);
}

bool open(const juce::String& address, const Opener& opener)
{
    // Calling an empty std::function would throw, so a missing opener counts as a refusal.
    if (!isSafe(address) || !opener)
        return false;
    return opener(address);
}

bool open(const juce::String& address)
{
    return open(address, platform::openInDefaultBrowser);
}
} // namespace download_link
