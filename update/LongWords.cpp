#include "LongWords.h"

namespace
{
// The text editor splits a word whose right edge reaches the wrap width.
bool fitsLine(float width, float lineWidth) noexcept
{
    return width - 0.0001f < lineWidth;
}

// A piece keeps a pixel clear of the wrap width against rounding between our
// measure of it and the text editor's.
constexpr float pieceMargin = 1.0f;

// The right edge of each character of word, from the word's start.
juce::Array<float> rightEdges(const juce::String& word, const juce::Font& font)
{
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions(word, glyphs, offsets);
    const auto length = word.length();
    juce::Array<float> edges;
    edges.ensureStorageAllocated(length);
    if (offsets.size() == length + 1)
    {
        for (int i = 1; i <= length; ++i)
            edges.add(offsets.getUnchecked(i) - offsets.getUnchecked(0));
        return edges;
    }
    // A typeface that shapes characters together: measured one by one instead.
    float x = 0.0f;
    for (auto p = word.getCharPointer(); !p.isEmpty();)
        edges.add(x += font.getStringWidthFloat(juce::String::charToString(p.getAndAdvance())));
    return edges;
}

void writeBroken(juce::MemoryOutputStream& out, const juce::String& word, const juce::Font& font,
                 float lineWidth)
{
    const auto edges = rightEdges(word, font);
    auto pieceBegin = word.getCharPointer();
    auto cursor = pieceBegin;
    float pieceStart = 0.0f;
    for (int i = 0; i < edges.size(); ++i, ++cursor)
    {
        if (cursor != pieceBegin && edges.getUnchecked(i) - pieceStart > lineWidth - pieceMargin)
        {
            out << juce::String(pieceBegin, cursor) << '\n';
            pieceBegin = cursor;
            pieceStart = edges.getUnchecked(i - 1);
        }
    }
    out << juce::String(pieceBegin, cursor);
}
} // namespace

juce::String breakLongWords(const juce::String& text, const juce::Font& font, float lineWidth)
{
    juce::MemoryOutputStream out;
    bool lineStart = true;
    auto p = text.getCharPointer();
    while (!p.isEmpty())
    {
        const auto start = p;
        const bool space = p.isWhitespace();
        while (!p.isEmpty() && p.isWhitespace() == space)
            ++p;
        const juce::String run(start, p);
        if (space || fitsLine(font.getStringWidthFloat(run), lineWidth))
            out << run;
        else
        {
            // Where the text editor would start its line anyway.
            if (!lineStart)
                out << '\n';
            writeBroken(out, run, font, lineWidth);
        }
        lineStart = space && (run.getLastCharacter() == '\n' || run.getLastCharacter() == '\r');
    }
    return out.toUTF8();
}
