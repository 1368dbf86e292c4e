#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace host_testing
{
// The host's saved state wraps the plug-in's own block (followed by the
// wrapper's private data) as base64 text in a "VST3PluginState" document.
struct HostState
{
    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock component;

    explicit HostState(const juce::MemoryBlock& saved)
        : host(juce::AudioProcessor::getXmlFromBinary(saved.getData(), static_cast<int>(saved.getSize())))
    {
        if (host != nullptr)
            if (const auto* c = host->getChildByName("IComponent"))
                component.fromBase64Encoding(c->getAllSubText());
    }

    std::unique_ptr<juce::XmlElement> velmor() const
    {
        return juce::AudioProcessor::getXmlFromBinary(component.getData(),
                                                      static_cast<int>(component.getSize()));
    }

    // Length of the plug-in's own block at the start of the component data:
    // header, text and its terminating zero.
    size_t velmorBlockSize() const
    {
        const auto* bytes = static_cast<const unsigned char*>(component.getData());
        const auto length = static_cast<size_t>(bytes[4]) | static_cast<size_t>(bytes[5]) << 8 |
                            static_cast<size_t>(bytes[6]) << 16 | static_cast<size_t>(bytes[7]) << 24;
        return 9 + length;
    }

    // The same host state with the component data replaced as a whole.
    juce::MemoryBlock withComponent(const juce::MemoryBlock& data) const
    {
        juce::XmlElement copy(*host);
        auto* c = copy.getChildByName("IComponent");
        c->deleteAllTextElements();
        c->addTextElement(data.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary(copy, result);
        return result;
    }

    // The same host state with the plug-in's document replaced.
    juce::MemoryBlock with(const juce::XmlElement& velmorState) const
    {
        const auto size = velmorBlockSize();
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary(velmorState, block);
        block.append(static_cast<const char*>(component.getData()) + size, component.getSize() - size);
        return withComponent(block);
    }
};
// What a host stores for the plug-in, and hands back on reopening.
inline juce::MemoryBlock save(juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation(block);
    return block;
}

inline void restore(juce::AudioPluginInstance& plugin, const juce::MemoryBlock& block)
{
    plugin.setStateInformation(block.getData(), static_cast<int>(block.getSize()));
}
} // namespace host_testing
