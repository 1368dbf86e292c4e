// Reading the release manifest and comparing version texts.
#include "ManifestText.h"
#include "UpdateChecker.h"

// Walks from the root to the product and then to its "free" entry. The first step that is absent
// or of the wrong kind returns hasUpdate false, so callers cannot tell a malformed manifest from
// one without news.
UpdateChecker::Result UpdateChecker::parseManifest(const juce::String& text, const juce::String& productKey,
                                                   const juce::String& currentVersion)
{
    Result result;
    // The body comes from the network: too deep a nesting would exhaust the
    // parser's stack, so such a body offers nothing.
    if (!manifest_text::isShallowEnough(text, maxJsonDepth))
        return result;

    const auto root = juce::JSON::parse(text);
    if (!root.isObject())
        return result;

    // A missing schema counts as 2 and is accepted; a huge number saturates and is refused.
    const auto schema = manifest_text::toSaturatedInt(root.getProperty("schema", juce::var()), 2);
    if (schema >= 3)
        return result;

    const auto entry = root.getProperty(juce::Identifier(productKey), juce::var());
    if (!entry.isObject())
        return result;
    const auto edition = entry.getProperty("free", juce::var());
    if (!edition.isObject())
        return result;

    const auto version = edition.getProperty("version", juce::var()).toString();
    if (version.isEmpty() || !isNewer(version, currentVersion))
        return result;

    // A missing url or notes becomes empty text, and the update is still reported.
    result.hasUpdate = true;
    result.version = version;
    result.url = edition.getProperty("url", juce::var()).toString();
    result.notes = edition.getProperty("notes", juce::var()).toString();
    return result;
}

// "1.10" gives {1, 10, 0} and "1.2.3-beta" gives {1, 2, 3}. Pieces after the third are ignored.
std::array<int, 3> UpdateChecker::parseVersion(const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens(text, ".", "");
    std::array<int, 3> numbers{};
    for (int i = 0; i < 3 && i < pieces.size(); ++i)
        numbers[(size_t)i] = manifest_text::readLeadingInt(pieces[i]);
    return numbers;
}

bool UpdateChecker::isNewer(const juce::String& candidate, const juce::String& current)
{
    // Arrays compare number by number from the left, so 1.10.0 beats 1.9.9. Equal versions are not
    // newer.
    return parseVersion(candidate) > parseVersion(current);
}
