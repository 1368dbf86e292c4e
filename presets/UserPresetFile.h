#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of "UserPresets.xml", one top-level element at a time. A library of
// thousands of presets stays as compact as its file: each element is kept as
// its own XML text and only parsed into a tree when a preset is asked for.
namespace velmor
{
struct StoredElement
{
    bool isPreset = false; // a "Preset"; other elements are kept as they are
    juce::String name;     // the "Preset"'s "name"
    std::shared_ptr<const std::string> source;
    std::size_t begin = 0;
    std::size_t end = 0;

    std::string_view text() const noexcept { return {source->data() + begin, end - begin}; }
};

// The top-level elements of a "UserPresets" document in file order; nothing when
// the text as a whole is not well-formed XML (isWellFormedXml) or its root is
// another element, so a damaged file is never read in part.
std::optional<std::vector<StoredElement>> readUserPresetsText(const std::shared_ptr<const std::string>& text);

// The whole document exactly as the framework writes it (UTF-8 declaration,
// CR LF line ends, two-space indents, lines wrapped at 60 columns).
std::string writeUserPresetsText(const std::vector<StoredElement>& elements);

// A "Preset" tree as stored text.
StoredElement makeStoredElement(const juce::ValueTree& preset);

// The element as a tree; invalid when its text does not parse.
juce::ValueTree parseStoredElement(const StoredElement& element);
} // namespace velmor
