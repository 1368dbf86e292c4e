#pragma once

#include <juce_core/juce_core.h>

#include <lv2/atom/forge.h>
#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host_testing
{
// A small LV2 host that drives the built bundle's binary directly, the way
// Ardour does: it knows a patch property's value only from the patch:Set
// messages the plug-in writes to its output, and it can ask with patch:Get.
// The framework's own LV2 hosting takes its first values from the bundle's
// defaults and sends no patch:Get, so it cannot show what such a host sees.
class Lv2TestHost
{
public:
    struct StateItem
    {
        std::string key;
        std::string type;
        std::vector<char> value;
        uint32_t flags = 0;
    };

    // Null when the bundle, its binary or its plug-in cannot be found.
    // outputRoom is the size in bytes of the plug-in's output sequence buffer.
    static std::unique_ptr<Lv2TestHost> load(double sampleRate = 48000.0, int maxBlockSize = 512,
                                             uint32_t outputRoom = 65536);
    ~Lv2TestHost();

    Lv2TestHost(const Lv2TestHost&) = delete;
    Lv2TestHost& operator=(const Lv2TestHost&) = delete;

    // The patch properties the bundle's description declares writable, as URIs.
    const juce::StringArray& properties() const noexcept { return writable; }

    // Messages for the plug-in's next block.
    void sendGet();
    void sendGet(const juce::String& propertyUri);
    void sendSet(const juce::String& propertyUri, float value);

    // Runs one block; what the plug-in reports in it is added to announced().
    void run(int frames = 256);

    // The same in three steps, for a test that looks at the plug-in's run alone.
    void prepareBlock();
    void runPlugin(int frames = 256);
    void readOutput();

    // Every property value the plug-in has reported since the last forget.
    const std::map<juce::String, float>& announced() const noexcept { return heard; }
    void forgetAnnounced() { heard.clear(); }

    std::vector<StateItem> saveState();
    bool restoreState(const std::vector<StateItem>& items);

    // Loads a factory preset as an LV2 host does: the preset's state, as the
    // bundle's manifest gives it, handed to the plug-in's state restore.
    bool loadPreset(const juce::String& label);

    // The plug-in's parameter values in plain units, by property URI, from the
    // block inside its saved state.
    std::map<juce::String, float> valuesInSavedState();

    // The host's URID map, which the plug-in uses too.
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;

private:
    // Forges one patch message of the given type, its body written by `body`, into the next block's input.
    void sendPatch(const char* messageType, const std::function<void(LV2_Atom_Forge&)>& body);
    Lv2TestHost() = default;

    juce::File bundle;
    juce::StringArray writable;
    const LV2_Descriptor* descriptor = nullptr;
    LV2_Handle instance = nullptr;
    const LV2_State_Interface* stateInterface = nullptr;

    std::vector<std::string> uris;
    LV2_URID_Map mapFeature{this, nullptr};
    LV2_Feature mapFeatureEntry{LV2_URID__map, &mapFeature};
    int32_t blockLength = 0;
    std::vector<LV2_Options_Option> options;
    LV2_Feature optionsEntry{LV2_OPTIONS__options, nullptr};
    LV2_Feature boundedEntry{"http://lv2plug.in/ns/ext/buf-size#boundedBlockLength", nullptr};
    std::vector<const LV2_Feature*> features;

    std::vector<std::vector<float>> audioOut;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    // 64-bit words keep the atom buffers aligned as LV2 requires.
    std::vector<uint64_t> inBuffer, outBuffer, messages;
    size_t messageBytes = 0;
    uint32_t outCapacity = 0;

    std::map<juce::String, float> heard;
};
} // namespace host_testing
