/*
 * Checks raw JSON text and turns values into int without overflow. isShallowEnough is a small
 * state machine over the characters, to be run before parsing, while toSaturatedInt works on a
 * value already parsed. It hands strings to readLeadingInt, so text and numbers clamp to the same
 * range.
 */
#include "ManifestText.h"

#include <cmath>

namespace manifest_text
{
namespace
{
constexpr int longestInteger = 18; // any 18-digit number fits in 64 bits

bool isDigit(juce::juce_wchar c)
{
    return c >= '0' && c <= '9';
}
} // namespace

bool isShallowEnough(const juce::String& text, int maxDepth)
{
    int depth = 0;
    int digitRun = 0;
    bool inFraction = false;
    juce::juce_wchar quote = 0;
    bool escaped = false;

    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (quote != 0)
        {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == quote)
                quote = 0;
            continue;
        }

        if (isDigit(c))
        {
            if (!inFraction && ++digitRun > longestInteger)
                return false;
            // Leaving here keeps inFraction and the count alive through a run of digits; the first
            // other character resets both.
            continue;
        }
        // Digits after a point or an exponent belong to a double, read without overflow.
        inFraction = c == '.' || c == 'e' || c == 'E';
        digitRun = 0;

        if (c == '"' || c == '\'')
            quote = c;
        else if (c == '{' || c == '[')
        {
            // With maxDepth 1, [] passes and [[ fails at its second bracket.
            if (++depth > maxDepth)
                return false;
        }
        else if ((c == '}' || c == ']') && depth > 0)
            --depth;
    }
    // Unclosed brackets or strings still pass, since well-formed JSON is left to the parser.
    return true;
}

int readLeadingInt(const juce::String& text)
{
    auto p = text.getCharPointer();
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
    {
        negative = *p == '-';
        ++p;
    }
    // The negative limit is 2147483648, one more than the largest int, hence the 64-bit type.
    const juce::int64 limit = negative ? -(juce::int64)std::numeric_limits<int>::min()
                                       : (juce::int64)std::numeric_limits<int>::max();
    // Clamping at each digit keeps value * 10 + 9 within 64 bits however long the text is. Text
    // without digits gives 0.
    juce::int64 value = 0;
    for (; isDigit(*p); ++p)
        value = juce::jmin(limit, value * 10 + (juce::int64)(*p - '0'));
    return (int)(negative ? -value : value);
}

int toSaturatedInt(const juce::var& value, int fallback)
{
    if (value.isVoid() || value.isUndefined())
        return fallback;
    if (value.isInt() || value.isBool())
        return (int)value;
    if (value.isInt64())
        return (int)juce::jlimit((juce::int64)std::numeric_limits<int>::min(),
                                 (juce::int64)std::numeric_limits<int>::max(), (juce::int64)value);
    if (value.isDouble())
    {
        const auto d = (double)value;
        // NaN compares false with both limits, so it would slip through jlimit into an undefined
        // cast.
        if (std::isnan(d))
            return 0;
        return (int)juce::jlimit((double)std::numeric_limits<int>::min(),
                                 (double)std::numeric_limits<int>::max(), d);
    }
    if (value.isString())
        return readLeadingInt(value.toString());
    // An object or array ends here as 0, not as the fallback.
    return 0;
}
} // namespace manifest_text
