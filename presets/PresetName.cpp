/*
 * Decodes a proposed name's UTF-8 by hand, one code point at a time, and refuses the whole name at
 * the first bad length, encoding or character.
 */
#include "PresetName.h"

#include <cstdint>

namespace velmor
{
namespace
{
bool isAllowedCharacter(std::uint32_t c) noexcept
{
    const bool control = c < 0x20 || (c >= 0x7f && c <= 0x9f);
    const bool surrogate = c >= 0xd800 && c <= 0xdfff;
    return !control && !surrogate && c != 0xfffe && c != 0xffff && c <= 0x10ffff;
}
} // namespace

bool isAcceptablePresetName(const juce::String& name)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(name.toRawUTF8());
    const auto size = name.getNumBytesAsUTF8();
    if (size == 0)
        return false;

    int characters = 0;
    for (std::size_t i = 0; i < size; ++characters)
    {
        // Counts code points, not bytes: the 128th passes and a 129th is refused.
        if (characters == maxPresetNameLength)
            return false;
        const unsigned lead = bytes[i];
        // 0xc0 and 0xc1 could only begin overlong forms, and leads above 0xf4 only values past
        // U+10FFFF.
        const int extra = lead < 0x80                    ? 0
                          : lead >= 0xc2 && lead <= 0xdf ? 1
                          : lead >= 0xe0 && lead <= 0xef ? 2
                          : lead >= 0xf0 && lead <= 0xf4 ? 3
                                                         : -1;
        // Stops a sequence cut short before the loop below reads past the name: 0xe2 as the last
        // byte still needs two more.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= size)
            return false;
        // Keeps the lead's payload bits: 0xc3 0xa9 gives 3, then 3 << 6 | 0x29 = 0xe9.
        std::uint32_t c = extra == 0 ? lead : lead & (0x3fu >> extra);
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned next = bytes[i + static_cast<std::size_t>(k)];
            if ((next & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3f);
        }
        // The shortest form only: no overlong encodings.
        static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (c < smallest[extra] || !isAllowedCharacter(c))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}
} // namespace velmor
