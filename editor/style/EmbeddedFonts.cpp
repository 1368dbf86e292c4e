#include "EmbeddedFonts.h"

namespace embedded_fonts
{
juce::Typeface::Ptr typefaceFor(const juce::Font&)
{
    return nullptr;
}
juce::Typeface::Ptr regular()
{
    return nullptr;
}
juce::Typeface::Ptr bold()
{
    return nullptr;
}
bool hasGlyph(juce::juce_wchar, bool)
{
    return false;
}
void installAsDefault() {}
} // namespace embedded_fonts
