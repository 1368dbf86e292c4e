#pragma once

// Links and read-only files for the file-safety tests, on POSIX systems and on
// Windows alike.
#include <juce_core/juce_core.h>

namespace testing_support
{
// A symbolic link at `at` to `target` (relative to the link's folder unless absolute).
bool makeLink(const juce::String& target, const juce::File& at);
bool isLink(const juce::File& file);

// Read-only for everyone (mode 0444, or Windows' read-only attribute), or
// writable again (0644, the attribute cleared).
bool setReadOnly(const juce::File& file, bool readOnly);
// Exactly as setReadOnly(file, true) left it.
bool isReadOnly(const juce::File& file);
} // namespace testing_support
